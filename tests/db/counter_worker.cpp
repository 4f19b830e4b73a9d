// One counter of the several-counters tests: a process that enters random
// documents of the four kinds on a shop (a file or a server), finalizes or
// holds them, takes its held ones back and finalizes them, reverses and
// deletes its own, as a till operator would, through the same operations the
// document windows use.
//
// It tells the test what it does on standard output, one line each, flushed:
//   BEGIN <dh> <state after>   before an operation that changes a document
//   OK <dh> <state after>      once that operation has committed
//   NO <dh> <message>          when it was refused (nothing changed)
// where a state is "held", "posted" or "absent". A process killed between
// BEGIN and OK leaves the document in its state before or after.
//
//   counter_worker (--data DIR | --server CONNINFO) --counter NAME --seed S
//                  --operations N [--pause-ms MS]
#include "core/db/Numbering.h"
#include "core/db/Sql.h"
#include "core/db/Udm1.h"
#include "core/documents/Documents.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;
using documents::DocumentKind;

namespace {

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

const DocumentKind kKinds[] = {DocumentKind::Retail, DocumentKind::Wholesale,
                               DocumentKind::Purchase, DocumentKind::Movement};

// The articles the counters share: few, so that they meet on the same rows.
constexpr int kArticles = 12;

class Counter
{
public:
    Counter(const QSqlDatabase &db, const QString &name, quint32 seed)
        : m_db(db), m_name(name), m_random(seed)
    {
    }

    // The window of each kind starts under a number of its own.
    bool start()
    {
        for (DocumentKind k : kKinds)
            if (!takeNumber(k))
                return false;
        return true;
    }

    void step()
    {
        const int roll = int(m_random.bounded(100));
        if (roll < 60)
            enterNew(kKinds[m_random.bounded(4)]);
        else if (roll < 75)
            finalizeHeld();
        else if (roll < 90)
            reverseOne();
        else
            deleteOne();
    }

    // The windows close: their unsaved lines go and their numbers are given up.
    void finish()
    {
        for (const auto &[kind, dh] : m_current)
            documents::abandon(m_db, documents::descriptor(kind), dh);
    }

private:
    bool takeNumber(DocumentKind k)
    {
        const documents::Descriptor &d = documents::descriptor(k);
        try {
            const numbering::Result r = numbering::reserveNext(m_db, d.numberingKind, today());
            if (r.status != numbering::Result::Made) {
                say(u"STOP no number for "_s + d.prefix);
                return false;
            }
            m_current[k] = r.number;
            return true;
        } catch (const DbError &e) {
            say(u"STOP "_s + e.message());
            return false;
        }
    }

    static QDate today() { return QDate::currentDate(); }

    QString randomQuantity()
    {
        // Now and then a return.
        const int q = m_random.bounded(10) == 0 ? -int(m_random.bounded(1, 4))
                                                 : int(m_random.bounded(1, 11));
        return QString::number(q);
    }

    documents::HeaderInput header(DocumentKind k, const documents::Totals &t, bool settle)
    {
        documents::HeaderInput h;
        h.date = today();
        h.partner = k == DocumentKind::Movement ? u"盘盈"_s : u"顾客"_s + m_name;
        h.handler = u"张三"_s;
        h.remark = m_name;  // whose document it is
        h.rounding = u"0"_s;
        h.settled = settle ? t.amount.toFixed2() : u"0"_s;
        return h;
    }

    void enterNew(DocumentKind k)
    {
        const documents::Descriptor &d = documents::descriptor(k);
        const QString dh = m_current[k];
        const int lines = int(m_random.bounded(1, 7));
        for (int i = 0; i < lines; ++i) {
            const int a = int(m_random.bounded(kArticles));
            const documents::LineInput in{u"T%1"_s.arg(a, 2, 10, QChar(u'0')),
                                          u"共用商品%1"_s.arg(a), u"个"_s, randomQuantity(),
                                          QString::number(m_random.bounded(1, 50)) + u".5"_s,
                                          Decimal::parse(u"3.25"_s)};
            const documents::LineAdded added = documents::addLine(m_db, d, dh, in);
            if (!added.outcome.ok()) {
                say(u"NO "_s + dh + u' ' + added.outcome.message);
                return;
            }
        }
        const std::vector<documents::Line> all = documents::lineSet(m_db, d, dh, documents::Mode::New);
        const documents::Totals t = documents::totalsOf(all);
        const bool finalize = m_random.bounded(10) < 7;
        const QString after = finalize ? u"posted"_s : u"held"_s;
        say(u"BEGIN "_s + dh + u' ' + after);
        const documents::Saved saved =
            documents::save(m_db, d, dh, documents::Mode::New,
                            header(k, t, d.carriesMoney() && m_random.bounded(2) == 0),
                            finalize ? documents::SaveAs::Finalize : documents::SaveAs::Hold,
                            u"系统管理员"_s, today());
        if (!saved.outcome.ok()) {
            say(u"NO "_s + dh + u' ' + saved.outcome.message);
            documents::abandon(m_db, d, dh);
            takeNumber(k);
            return;
        }
        say(u"OK "_s + dh + u' ' + after);
        if (saved.next.status == numbering::Result::Made)
            m_current[k] = saved.next.number;
        else
            takeNumber(k);
    }

    // One of this counter's documents in a state, at random; empty for none.
    std::pair<DocumentKind, QString> mine(const QString &shbj)
    {
        std::vector<std::pair<DocumentKind, QString>> found;
        for (DocumentKind k : {DocumentKind::Retail, DocumentKind::Purchase, DocumentKind::Movement}) {
            const documents::Descriptor &d = documents::descriptor(k);
            sql::Query q = sql::exec(m_db,
                                     u"SELECT dh FROM "_s + d.headerTable +
                                         u" WHERE bz = ? AND shbj = ? ORDER BY dh"_s,
                                     {m_name, shbj});
            while (q.next()) {
                const QString dh = q.text(0);
                found.push_back({*documents::kindOfNumber(dh), dh});
            }
        }
        if (found.empty())
            return {DocumentKind::Retail, QString()};
        return found[m_random.bounded(int(found.size()))];
    }

    void finalizeHeld()
    {
        const auto [k, held] = mine(u"未审核"_s);
        if (held.isEmpty())
            return;
        const documents::Descriptor &d = documents::descriptor(k);
        const documents::Taken taken = documents::takeHeld(m_db, d, m_current[k], held);
        if (!taken.outcome.ok()) {
            say(u"NO "_s + held + u' ' + taken.outcome.message);
            return;
        }
        const std::vector<documents::Line> all =
            documents::lineSet(m_db, d, held, documents::Mode::Edit);
        say(u"BEGIN "_s + held + u" posted"_s);
        const documents::Saved saved =
            documents::save(m_db, d, held, documents::Mode::Edit,
                            header(k, documents::totalsOf(all), false), documents::SaveAs::Finalize,
                            u"系统管理员"_s, today());
        if (!saved.outcome.ok()) {
            say(u"NO "_s + held + u' ' + saved.outcome.message);
            documents::abandon(m_db, d, held);
        } else {
            say(u"OK "_s + held + u" posted"_s);
        }
        // The window goes on under a number of its own.
        if (saved.outcome.ok() && saved.next.status == numbering::Result::Made)
            m_current[k] = saved.next.number;
        else
            takeNumber(k);
    }

    void reverseOne()
    {
        onOneOfMine(u"已审核"_s, u"held"_s, documents::reverse);
    }

    void deleteOne()
    {
        onOneOfMine(m_random.bounded(2) ? u"已审核"_s : u"未审核"_s, u"absent"_s,
                    [](const QSqlDatabase &db, const documents::Descriptor &d, const QString &dh) {
                        return documents::deleteDocument(db, d, dh);
                    });
    }

    // An operation of the management list on one of this counter's documents
    // in the state `shbj`, which leaves it `after`.
    template <class Operation>
    void onOneOfMine(const QString &shbj, const QString &after, Operation operation)
    {
        const auto [k, dh] = mine(shbj);
        if (dh.isEmpty())
            return;
        say(u"BEGIN "_s + dh + u' ' + after);
        const documents::Outcome out = operation(m_db, documents::descriptor(k), dh);
        say(out.ok() ? QString(u"OK "_s + dh + u' ' + after)
                     : QString(u"NO "_s + dh + u' ' + out.message));
    }

    QSqlDatabase m_db;
    QString m_name;
    QRandomGenerator m_random;
    std::map<DocumentKind, QString> m_current;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The start-up's report of what it removed would drown the test's own.
    QLoggingCategory::setFilterRules(u"*.info=false"_s);
    const QStringList args = app.arguments();
    const auto option = [&args](const QString &name) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    const QString counter = option(u"--counter"_s);
    const int operations = option(u"--operations"_s).toInt();
    const int pauseMs = option(u"--pause-ms"_s).toInt();
    numbering::setThisCounter(counter);

    std::unique_ptr<TDM1> dm = option(u"--server"_s).isEmpty()
                                   ? std::make_unique<TDM1>(option(u"--data"_s))
                                   : std::make_unique<TDM1>(TDM1::Server{option(u"--server"_s), {}});
    if (const auto error = dm->open()) {
        say(u"STOP "_s + *error);
        return 2;
    }
    // As the program starts: the counter's claims of before are given up,
    // its interrupted entries of today wait for their windows.
    documents::removeInterruptedEntries(dm->ADOC1(), QDate::currentDate());

    Counter c(dm->ADOC1(), counter, option(u"--seed"_s).toUInt());
    if (!c.start())
        return 3;
    for (int i = 0; i < operations; ++i) {
        c.step();
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    c.finish();
    say(u"DONE"_s);
    return 0;
}
