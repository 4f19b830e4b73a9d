#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

// Keys of a few texts with a value each, for a catalogue's worth of
// articles or a year's groups: open addressing over one pool that holds each
// entry's value and key side by side, so that a look-up touches a slot and
// one place in the pool, and nothing is allocated per key. A slot keeps part
// of its key's hash, so that a slot of another key is passed over without
// reaching into the pool. Entries are numbered in the order they were added.
//
// A walk over many rows can ask for a key's slot ahead (prefetch()) and look
// the key up a little later with the same hash, so that the memory of
// several look-ups is fetched at once.
template <class Value>
class KeyTable
{
    static_assert(std::is_trivially_copyable_v<Value>);

public:
    explicit KeyTable(size_t expected)
    {
        size_t slots = 1024;
        while (slots < expected * 2)
            slots *= 2;
        m_slots.assign(slots, Slot{});
        m_entries.reserve(expected);
        m_pool.reserve(expected * (Head + 32));
    }

    static size_t hashOf(std::string_view k) { return std::hash<std::string_view>()(k); }

    size_t size() const { return m_entries.size(); }
    const Value &value(size_t entry) const
    {
        return *reinterpret_cast<const Value *>(m_pool.data() + m_entries[entry]);
    }
    // The bytes of every key together.
    size_t keyBytes() const { return m_keyBytes; }
    std::string_view key(size_t entry) const { return keyAt(m_entries[entry]); }

    // Brings the slot of a hash into the cache ahead of its look-up.
    void prefetch(size_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

    // Brings the place in the pool of the key a hash most likely is into
    // the cache, once its slot is there (after prefetch()).
    void prefetchEntry(size_t hash) const
    {
        const uint32_t tag = tagOf(hash);
        for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[i];
            if (slot.where == 0)
                return;
            if (slot.tag == tag) {
                __builtin_prefetch(m_pool.data() + offsetOf(slot));
                return;
            }
        }
    }

    // The value of the key, a new one (`fresh`) when the key is new.
    Value &at(std::string_view k, const Value &fresh = Value()) { return at(k, hashOf(k), fresh); }
    // The same with the key's hashOf() at hand.
    Value &at(std::string_view k, size_t h, const Value &fresh = Value())
    {
        const uint32_t tag = tagOf(h);
        size_t i = h & (m_slots.size() - 1);
        for (;; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[i];
            if (slot.where == 0)
                break;
            if (slot.tag == tag) {
                const size_t at = offsetOf(slot);
                if (keyAt(at) == k)
                    return *reinterpret_cast<Value *>(m_pool.data() + at);
            }
        }
        // The value, the key's length and the key, the next entry starting
        // on the next unit.
        const size_t at = m_pool.size();
        m_pool.resize(at + ((Head + k.size() + Unit - 1) / Unit) * Unit);
        std::memcpy(m_pool.data() + at, &fresh, sizeof(Value));
        const uint32_t size = uint32_t(k.size());
        std::memcpy(m_pool.data() + at + sizeof(Value), &size, sizeof size);
        std::memcpy(m_pool.data() + at + Head, k.data(), k.size());
        m_keyBytes += k.size();
        m_entries.push_back(at);
        m_slots[i] = {tag, uint32_t(at / Unit + 1)};
        if (m_entries.size() * 2 > m_slots.size())
            grow();
        return *reinterpret_cast<Value *>(m_pool.data() + at);
    }

private:
    static constexpr size_t Head = sizeof(Value) + sizeof(uint32_t);
    // Entries start on multiples of eight bytes, so that a slot's 32 bits
    // reach 32 GiB of pool.
    static constexpr size_t Unit = 8;
    static_assert(alignof(Value) <= Unit);

    struct Slot {
        uint32_t tag = 0;
        uint32_t where = 0;  // 1 + the entry's place in the pool, in units; 0 for an empty slot
    };
    static size_t offsetOf(const Slot &slot) { return size_t(slot.where - 1) * Unit; }

    static uint32_t tagOf(size_t h) { return uint32_t(uint64_t(h) >> 32); }

    std::string_view keyAt(size_t at) const
    {
        uint32_t size;
        std::memcpy(&size, m_pool.data() + at + sizeof(Value), sizeof size);
        return std::string_view(m_pool.data() + at + Head, size);
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2, Slot{});
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.where == 0)
                continue;
            size_t i = hashOf(keyAt(offsetOf(slot))) & (m_slots.size() - 1);
            while (m_slots[i].where != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<size_t> m_entries;  // where each entry starts in the pool
    std::vector<char> m_pool;
    size_t m_keyBytes = 0;
};
