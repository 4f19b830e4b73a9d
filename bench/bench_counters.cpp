// Times a counter's work on the shop file and on a PostgreSQL server holding
// the same shop: the code look-up run on every keystroke, adding a line,
// finalizing a 50-line document, and four counters finalizing 50-line
// documents at the same moment, each on its own connection. Build in
// Release and run by hand:
//   cmake --build build --target bench_counters
//   build/bin/bench_counters --articles 1000000 --headers 10000 --ledger 100000
//       --dir /work/bench-shops/c1m --server "host=/tmp/pg dbname=shop user=postgres"
// (one line)
// The shop file is made once and kept (bench/BenchShop.h); an empty server
// database is filled from it by the copy a shop moves with. What the
// benchmark enters is deleted again at the end (its stock given back).
#include "BenchShop.h"

#include "core/db/Numbering.h"
#include "core/db/Sql.h"
#include "core/db/Udm1.h"
#include "core/documents/Documents.h"
#include "core/maintenance/ServerCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <random>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace documents;

namespace {

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The counters' threads meet here before and after each round.
class Barrier
{
public:
    explicit Barrier(int count) : m_count(count) {}
    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int round = m_round;
        if (++m_arrived == m_count) {
            m_arrived = 0;
            ++m_round;
            m_all.notify_all();
            return;
        }
        m_all.wait(lock, [&] { return m_round != round; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_all;
    int m_count, m_arrived = 0, m_round = 0;
};

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

struct Figures {
    double lookupUs = 0, addMs = 0, finalizeMs = 0, fourAtOnceMs = 0, fourApartMs = 0;
};

const HeaderInput kHeader{QDate::currentDate(), u"散客"_s, u"张三"_s, QString(), u"0"_s, u"0"_s};

// Enters a document of the articles under a number reserved for it; the
// time of each line goes into `lineMs` when given.
QString enter(const QSqlDatabase &db, const std::vector<Goods> &articles,
              std::vector<double> *lineMs)
{
    const Descriptor &retail = descriptor(DocumentKind::Retail);
    const QString dh =
        numbering::reserveNext(db, numbering::Kind::Retail, QDate::currentDate()).number;
    for (const Goods &g : articles) {
        QElapsedTimer t;
        t.start();
        const LineAdded r = addLine(db, retail, dh,
                                    {g.txm, g.ppgg, g.dw, u"2"_s,
                                     defaultPrice(retail, g).toShortest(), g.kcjg});
        if (lineMs)
            lineMs->push_back(msSince(t));
        if (!r.outcome.ok())
            qFatal("refused: %s", qPrintable(r.outcome.message));
    }
    return dh;
}

// Finalizes the document and closes its window; the milliseconds it took.
double finalizeTimed(const QSqlDatabase &db, const QString &dh)
{
    const Descriptor &retail = descriptor(DocumentKind::Retail);
    QElapsedTimer t;
    t.start();
    const documents::Saved s =
        finalize(db, retail, dh, Mode::New, kHeader, u"系统管理员"_s, QDate::currentDate());
    const double ms = msSince(t);
    if (!s.outcome.ok())
        qFatal("refused: %s", qPrintable(s.outcome.message));
    if (s.next.status == numbering::Result::Made)
        abandon(db, retail, s.next.number);  // the window closes
    return ms;
}

Figures measure(TDM1 &dm, const std::function<std::unique_ptr<TDM1>()> &another, int runs,
                qint64 articles, QStringList &made)
{
    const QSqlDatabase db = dm.ADOC1();
    std::mt19937 rnd(11);
    QStringList codes;
    while (codes.size() < 200) {
        const QString code = sql::scalar(db, u"SELECT txm FROM sp WHERE id = ?"_s,
                                         {qint64(1 + rnd() % quint64(articles))})
                                 .toString();
        if (!code.isEmpty())
            codes << code;
    }
    Figures f;

    // A keystroke: the look-up of the code typed so far.
    std::vector<double> lookups;
    for (int r = 0; r < runs; ++r) {
        int n = 0;
        QElapsedTimer t;
        t.start();
        for (const QString &code : codes)
            for (int len = 1; len <= code.size(); ++len, ++n)
                findGoodsByCode(db, code.left(len));
        lookups.push_back(msSince(t) * 1000.0 / n);
    }
    f.lookupUs = median(lookups);

    // Four sets of 50 articles, one for each counter, drawn from the same
    // 200: the counters sell many of the same goods at once.
    std::vector<std::vector<Goods>> sets(4);
    for (auto &set : sets)
        while (set.size() < 50)
            if (auto g = findGoodsByCode(db, codes.at(int(rnd() % codes.size()))))
                set.push_back(*g);
    // And four that share a few articles (BENCH_SHARED, 5 unless set) and
    // have the rest of their own.
    const int kShared = qEnvironmentVariableIsSet("BENCH_SHARED")
                            ? std::clamp(qEnvironmentVariableIntValue("BENCH_SHARED"), 0, 5)
                            : 5;
    std::vector<std::vector<Goods>> apart(4);
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < kShared; ++i)
            if (auto g = findGoodsByCode(db, codes.at(i)))
                apart[c].push_back(*g);
        for (int i = 5 + 45 * c; i < 5 + 45 * c + (50 - kShared); ++i)
            if (auto g = findGoodsByCode(db, codes.at(i)))
                apart[c].push_back(*g);
    }

    std::vector<double> lineMs, finalizeMs;
    for (int r = 0; r < runs; ++r) {
        const QString dh = enter(db, sets[0], &lineMs);
        finalizeMs.push_back(finalizeTimed(db, dh));
        made << dh;
    }
    f.addMs = median(lineMs);
    f.finalizeMs = median(finalizeMs);

    // Four counters, each a program with its connection open all day: each
    // enters its document, then all four finalize at the same moment. The
    // slowest counter's time counts. A counter has finalized once before it
    // is timed (its statements prepared, as after its first sale).
    const auto fourAtOnce = [&](const std::vector<std::vector<Goods>> &sets) {
        std::vector<std::vector<double>> times(size_t(runs), std::vector<double>(4));
        std::mutex m;
        std::vector<QString> numbers;
        Barrier barrier(4);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int c = 0; c < 4; ++c) {
            threads.emplace_back(QThread::create([&, c] {
                const std::unique_ptr<TDM1> own = another();
                const QSqlDatabase cdb = own->ADOC1();
                std::vector<QString> mine{enter(cdb, sets[size_t(c)], nullptr)};
                finalizeTimed(cdb, mine.back());
                for (int r = 0; r < runs; ++r) {
                    const QString dh = enter(cdb, sets[size_t(c)], nullptr);
                    barrier.arriveAndWait();
                    times[size_t(r)][size_t(c)] = finalizeTimed(cdb, dh);
                    mine.push_back(dh);
                    barrier.arriveAndWait();
                }
                const std::lock_guard<std::mutex> hold(m);
                numbers.insert(numbers.end(), mine.begin(), mine.end());
            }));
            threads.back()->start();
        }
        for (auto &t : threads)
            t->wait();
        for (const QString &n : numbers)
            made << n;
        std::vector<double> slowest;
        for (const auto &run : times)
            slowest.push_back(*std::max_element(run.begin(), run.end()));
        return median(slowest);
    };
    f.fourAtOnceMs = fourAtOnce(sets);
    f.fourApartMs = fourAtOnce(apart);
    return f;
}

void takeOut(const QSqlDatabase &db, const QStringList &made)
{
    for (const QString &dh : made)
        deleteDocument(db, descriptor(DocumentKind::Retail), dh);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString server;
    if (const qsizetype at = args.indexOf(u"--server"_s); at >= 0 && at + 1 < args.size()) {
        server = args.at(at + 1);
        args.remove(at, 2);
    }
    const benchshop::Options options = benchshop::parse(args);
    QString dir;
    bool reused = false;
    if (auto error = benchshop::prepare(options, &dir, &reused)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    const QString file = QDir(dir).filePath(u"QLXData1.db"_s);
    std::printf("shop: %lld articles, %lld headers, %lld ledger rows; medians of %d runs\n",
                static_cast<long long>(options.articles), static_cast<long long>(options.headers),
                static_cast<long long>(options.ledger), options.runs);

    std::vector<std::pair<QString, Figures>> rows;
    {
        TDM1 dm(dir);
        if (auto error = dm.open())
            qFatal("cannot open the shop: %s", qPrintable(*error));
        QStringList made;
        const Figures f = measure(
            dm,
            [&dir] {
                auto own = std::make_unique<TDM1>(dir);
                if (auto error = own->open())
                    qFatal("%s", qPrintable(*error));
                return own;
            },
            options.runs, options.articles, made);
        takeOut(dm.ADOC1(), made);
        rows.push_back({u"SQLite file"_s, f});
    }
    if (!server.isEmpty()) {
        TDM1 probe(TDM1::Server{server, {}});
        if (probe.open()) {
            QElapsedTimer t;
            t.start();
            servercopy::Copied copied;
            if (auto error = servercopy::copyShop(file, server, &copied))
                qFatal("cannot copy the shop onto the server: %s", qPrintable(*error));
            std::printf("copied %lld rows onto the server in %.1f s\n",
                        static_cast<long long>(copied.rows), double(t.elapsed()) / 1000);
        }
        TDM1 dm(TDM1::Server{server, {}});
        if (auto error = dm.open())
            qFatal("cannot open the server's shop: %s", qPrintable(*error));
        QStringList made;
        const Figures f = measure(
            dm,
            [&server] {
                auto own = std::make_unique<TDM1>(TDM1::Server{server, {}});
                if (auto error = own->open())
                    qFatal("%s", qPrintable(*error));
                return own;
            },
            options.runs, options.articles, made);
        takeOut(dm.ADOC1(), made);
        rows.push_back({u"PostgreSQL"_s, f});
    }

    std::printf("\n4 at once: the slowest of four counters finalizing 50 lines at the same"
                " moment, their articles drawn from the same 200 (same) or sharing %d (apart)\n",
                qEnvironmentVariableIsSet("BENCH_SHARED")
                    ? std::clamp(qEnvironmentVariableIntValue("BENCH_SHARED"), 0, 5)
                    : 5);
    std::printf("%-12s %14s %11s %18s %20s %20s\n", "engine", "look-up (µs)", "line (ms)",
                "finalize 50 (ms)", "4 at once, same (ms)", "4 at once, apart (ms)");
    for (const auto &[name, f] : rows)
        std::printf("%-12s %14.1f %11.3f %18.2f %20.2f %20.2f\n", qPrintable(name), f.lookupUs,
                    f.addMs, f.finalizeMs, f.fourAtOnceMs, f.fourApartMs);
    return 0;
}
