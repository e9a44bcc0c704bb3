// notelode-bench text-search N: the search in the records' text over N
// generated records of 4 KB, read from the page cache. Each round searches
// for a text no record holds, so it reads every record once; meanwhile a
// 1 ms timer on the window's thread measures how long that thread is held.
// The baseline reads and decodes every record on one thread, with no search;
// beside it the search itself with one reader, and the window's search with
// its readers, so the two designs are measured in the same run.
// notelode-bench text-search-huge [MB]: a sparse file of MB megabytes (2048
// unless given) beside a 9-byte record that holds the phrase: the search's
// time and how much its peak memory grew, which must stay within 32 MB.
#include "app/record_text.h"
#include "bench.h"
#include "quiet_dialogs.h"
#include "records/record_list_model.h"
#include "records/record_store.h"
#include "records/record_text_search.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kRecordSize = 4096;

// Prose lines, a few characters beyond ASCII; one record in sixteen is in
// windows-1252 and one in 128 is rich text, as an old notes folder holds.
QByteArray MakeRecord(int i, QRandomGenerator& random) {
    static const char* const lines[] = {
        "Meeting notes: call the supplier about the delivery on Monday.\r\n",
        "Einkaufsliste: \xC3\x84pfel, Birnen, K\xC3\xA4se, Brot \xE2\x80\x93 und Milch.\r\n",
        "<p class=\"note\">Remember the <b>deadline</b> &amp; the budget</p>\r\n",
        "1234567890 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n",
        "The quick brown fox jumps over the lazy dog, again and again.\r\n",
    };
    const bool rich = i % 128 == 5;
    const bool legacy = i % 16 == 3;
    QByteArray out = rich ? QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") : "";
    while (out.size() < kRecordSize - 80) {
        QByteArray line = lines[random.bounded(int(std::size(lines)))];
        if (legacy)
            line.replace("\xC3\x84", "\xC4")
                .replace("\xC3\xA4", "\xE4")
                .replace("\xE2\x80\x93", "\x96");
        out += rich ? line.replace("\r\n", "\\par\r\n") : line;
    }
    out += rich ? QByteArray("}") : QByteArray();
    out.resize(kRecordSize, ' ');
    return out;
}

// The longest time between two ticks of a 1 ms timer on this thread while
// `run` runs an event loop.
template <typename Run> double LongestStall(Run&& run) {
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QElapsedTimer sinceTick;
    double longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    tick.start();
    run(loop);
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
    return longest;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int BenchTextSearch(const QStringList& args) {
    const int n = args.value(0, QStringLiteral("1000")).toInt();
    const int rounds = args.value(1, QStringLiteral("7")).toInt();
    if (n <= 0 || rounds <= 0) {
        std::fprintf(stderr, "text-search: N and ROUNDS must be positive\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Data");
    QDir().mkpath(folder);
    QRandomGenerator random(20240601);
    for (int i = 0; i < n; ++i) {
        QFile f(folder + QStringLiteral("/record %1.txt").arg(i, 5, 10, QLatin1Char('0')));
        const QByteArray bytes = MakeRecord(i, random);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "text-search: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }

    RecordListModel model;
    QItemSelectionModel selection(&model);
    RecordStore store(folder, model, selection);
    if (!store.LoadRecordList().ok())
        return 1;
    std::vector<QString> paths;
    for (int row = 0; row < store.Count(); ++row)
        paths.push_back(store.EntryFullPath(row));

    QuietDialogs dialogs;
    RecordTextSearch search(store, dialogs, &RecordTextPieces, nullptr);
    std::vector<double> roundMs;
    std::vector<double> stallMs;
    std::vector<double> baselineMs;
    std::vector<double> oneReaderMs;
    std::vector<double> idleStallMs;
    qsizetype baselineChars = 0;
    const std::atomic<bool> notCancelled{false};
    const QString absent = QStringLiteral("no record holds this text");
    for (int round = -1; round < rounds; ++round) {
        // The baseline beside each round, so both see the same machine.
        const double base = TimeMs([&] {
            for (const QString& path : paths)
                baselineChars += RecordText(path).value_or(QString()).size();
        });
        const double one =
            TimeMs([&] { FindInRecords(paths, -1, absent, &RecordTextPieces, notCancelled, 1); });

        dialogs.inputs.push_back(absent);
        double ms = 0;
        const double longest = LongestStall([&](QEventLoop& loop) {
            QObject::connect(&search, &RecordTextSearch::Finished, &loop, &QEventLoop::quit);
            QElapsedTimer clock;
            clock.start();
            search.SearchFor();
            loop.exec();
            ms = clock.nsecsElapsed() / 1e6;
        });
        // The same time with nothing to do: what the machine itself costs.
        const double idle = LongestStall([&](QEventLoop& loop) {
            QTimer::singleShot(int(ms) + 1, &loop, &QEventLoop::quit);
            loop.exec();
        });
        if (round < 0)
            continue; // the first round fills the page cache
        roundMs.push_back(ms);
        stallMs.push_back(longest);
        idleStallMs.push_back(idle);
        baselineMs.push_back(base);
        oneReaderMs.push_back(one);
    }
    const double round = Median(roundMs);
    const double base = Median(baselineMs);
    const double one = Median(oneReaderMs);
    std::printf("text-search n=%d rounds=%d readers=%d round_ms=%.1f baseline_read_ms=%.1f "
                "ratio=%.2f\n",
                n, rounds, TextSearchReaders(), round, base, round / base);
    std::printf("text-search n=%d one_reader_ms=%.1f ratio=%.2f\n", n, one, one / base);
    std::printf("text-search n=%d stall_ms_median=%.2f stall_ms_max=%.2f idle_stall_ms_median=%.2f "
                "chars=%lld\n",
                n, Median(stallMs), *std::max_element(stallMs.begin(), stallMs.end()),
                Median(idleStallMs), static_cast<long long>(baselineChars / (rounds + 1)));
    return 0;
}

const BenchCommand command("text-search", "text-search [N [ROUNDS]]", &BenchTextSearch);

long PeakKb() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int BenchTextSearchHuge(const QStringList& args) {
    const qint64 megabytes = args.value(0, QStringLiteral("2048")).toLongLong();
    if (megabytes <= 0) {
        std::fprintf(stderr, "text-search-huge: MB must be positive\n");
        return 2;
    }
    QTemporaryDir dir;
    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    QFile small(dir.filePath(QStringLiteral("small.txt")));
    if (!huge.open(QIODevice::WriteOnly) || !huge.resize(megabytes << 20) ||
        !small.open(QIODevice::WriteOnly) || small.write("needle!\r\n") != 9) {
        std::fprintf(stderr, "text-search-huge: cannot write the files\n");
        return 1;
    }
    huge.close();
    small.close();
    const std::vector<QString> paths = {huge.fileName(), small.fileName()};
    const std::atomic<bool> notCancelled{false};
    const long before = PeakKb();
    int hit = -2;
    const double ms = TimeMs([&] {
        hit = FindInRecords(paths, -1, QStringLiteral("NEEDLE"), &RecordTextPieces, notCancelled,
                            TextSearchReaders());
    });
    const long grew = PeakKb() - before;
    constexpr long kBoundKb = 32 * 1024;
    std::printf("text-search-huge mb=%lld hit=%d ms=%.0f peak_growth_kb=%ld bound_kb=%ld\n",
                static_cast<long long>(megabytes), hit, ms, grew, kBoundKb);
    return hit == 1 && grew <= kBoundKb ? 0 : 1;
}

const BenchCommand hugeCommand("text-search-huge", "text-search-huge [MB]", &BenchTextSearchHuge);

} // namespace
