#pragma once

#include "core/maintenance/ShopStore.h"

#include <QSqlDatabase>

class TDM1;

namespace maintenance {

// The shop kept in a database on a PostgreSQL server, where other counters
// may be at work. Its backups are shop files of this program, the same as a
// file shop's, so that one backup serves either engine:
//
// - a backup reads the server's tables in one repeatable-read transaction,
//   so it holds what was committed when it began, writes them into a new
//   shop file under a temporary name, compares it with the server table by
//   table (rows, sums of the numbers, lengths of the texts, the commissions
//   as counted) and only then renames it over the target;
// - a restore checks the file chosen on a copy of it (bringing an older one
//   up to this program's version), then in one server transaction locks the
//   shop's tables against every other counter, writes the shop as it stands
//   to the safety copy, empties the tables, loads the file's rows with their
//   own numbers, counts the commissions and the ledgers' totals anew from
//   them, lets the counters continue after them, compares and commits; any
//   failure rolls all of it back;
// - compaction is the server's own VACUUM, which changes no row.
class ServerShop : public ShopStore
{
public:
    explicit ServerShop(TDM1 &dm);

    std::optional<QString> backupTo(const QString &target, const Progress &progress) override;
    std::optional<QString> restoreFrom(const QString &backup, const QString &safetyCopy,
                                       const Progress &progress) override;
    std::optional<QString> compact(const Progress &progress) override;

    // The temporary name the chosen file is checked under before it is loaded.
    static QString candidateName(const QString &safetyCopy)
    {
        return safetyCopy + QStringLiteral(".restore");
    }

private:
    // Writes the shop of the server connection `server`, as its open
    // transaction sees it, into a new shop file at `target`: under a
    // temporary name, compared with the server and checked, then renamed.
    // `tried`: the failures of the steps may be tried on the way.
    std::optional<QString> writeFile(const QSqlDatabase &server, const QString &target,
                                     const Progress &progress, bool tried) const;
    // In one transaction on the server: the tables locked, the shop as it
    // stands written to `safetyCopy` (unless empty), the tables emptied and
    // loaded with the rows of the shop file `file`, compared, committed.
    std::optional<QString> replaceRows(const QString &file, const QString &safetyCopy,
                                       const Progress &progress, bool tried) const;

    TDM1 &m_dm;
};

}  // namespace maintenance
