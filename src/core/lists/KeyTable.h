#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Keys of a few texts with a value each, for a catalogue's worth of
// articles or a year's groups: open addressing over one pool of key bytes, so
// that a look-up touches a slot, its key and its value and nothing is
// allocated per key. Entries are numbered in the order they were added.
template <class Value>
class KeyTable
{
public:
    explicit KeyTable(size_t expected)
    {
        size_t slots = 1024;
        while (slots < expected * 2)
            slots *= 2;
        m_slots.assign(slots, Slot{});
        m_values.reserve(expected);
        m_keys.reserve(expected);
        m_pool.reserve(expected * 32);
    }

    size_t size() const { return m_values.size(); }
    const Value &value(size_t entry) const { return m_values[entry]; }
    size_t keyBytes() const { return m_pool.size(); }
    std::string_view key(size_t entry) const
    {
        return std::string_view(m_pool.data() + m_keys[entry].offset, m_keys[entry].size);
    }

    // The value of the key, a new one (`fresh`) when the key is new.
    Value &at(std::string_view k, const Value &fresh = Value())
    {
        const size_t h = std::hash<std::string_view>()(k);
        size_t i = h & (m_slots.size() - 1);
        for (;; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[i];
            if (slot.entry == 0)
                break;
            if (slot.hash == h && key(slot.entry - 1) == k)
                return m_values[slot.entry - 1];
        }
        m_keys.push_back({m_pool.size(), k.size()});
        m_pool.append(k);
        m_values.push_back(fresh);
        m_slots[i] = {h, m_values.size()};
        if (m_values.size() * 2 > m_slots.size())
            grow();
        return m_values.back();
    }

private:
    struct Slot {
        size_t hash = 0;
        size_t entry = 0;  // 1 + the entry's index; 0 for an empty slot
    };
    struct Key {
        size_t offset, size;
    };

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2, Slot{});
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.entry == 0)
                continue;
            size_t i = slot.hash & (m_slots.size() - 1);
            while (m_slots[i].entry != 0)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Key> m_keys;
    std::vector<Value> m_values;
    std::string m_pool;
};
