// notelode-bench quick-find N SIZE [ROUNDS]: Quick find over N generated
// records of SIZE bytes of words drawn as prose draws them (a few common
// words very often, a long tail rarely, some with accents), written to a
// temporary folder and read from the page cache.
//
// It measures, side by side in one run: a bare read of every file; the
// index built from them; the results after each key of typed queries (a
// word typed letter by letter, two words, a rare word, a word in no record)
// through the window's finder, with the longest stall of the window's thread
// meanwhile; the query itself with and without the letter-pair masks; and
// the floor, a bare single-threaded memmem scan over the same folded texts.
#include "app/record_text.h"
#include "bench.h"
#include "find/quick_find_index.h"
#include "find/quick_finder.h"
#include "find/text_fold.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* const kCommon[] = {
    "the",      "of",       "and",    "to",     "in",       "is",       "that",   "for",
    "it",       "with",     "as",     "was",    "on",       "be",       "at",     "by",
    "this",     "have",     "from",   "or",     "one",      "had",      "not",    "but",
    "what",     "all",      "were",   "when",   "we",       "there",    "can",    "an",
    "your",     "which",    "their",  "said",   "if",       "do",       "will",   "each",
    "about",    "how",      "up",     "out",    "them",     "then",     "she",    "many",
    "some",     "so",       "these",  "would",  "other",    "into",     "has",    "more",
    "meeting",  "budget",   "notes",  "call",   "supplier", "delivery", "monday", "project",
    "remember", "deadline", "garden", "letter", "invoice",  "holiday",  "recipe", "book",
    "café",     "résumé",   "naïve",  "Größe",  "École",    "über",     "señor",  "façade",
};
// Written into one record in 5 000; typed as the rare word.
const char kRare[] = "zanzibarite";
// Made of letters the generated words never put together.
const char kAbsent[] = "qxjvbeyondanyrecord";

QString TailWord(QRandomGenerator& random) {
    static const char* const syllables[] = {"ka",  "lo",  "mi", "ten", "ra", "shu", "ve",
                                            "dor", "pen", "si", "gal", "ut", "mor", "ne",
                                            "bri", "sta", "fe", "lin", "ho", "cra"};
    // A tail of about 20 000 words, the first ones far more frequent.
    const int rank = int(std::exp(random.generateDouble() * std::log(20000.0)));
    QRandomGenerator word(quint32(rank) * 2654435761u);
    QString out;
    const int parts = 2 + int(word.bounded(3));
    for (int i = 0; i < parts; ++i)
        out += QLatin1String(syllables[word.bounded(int(std::size(syllables)))]);
    return out;
}

QByteArray MakeRecord(int i, qsizetype size, QRandomGenerator& random) {
    QString text;
    int inLine = 0;
    while (text.size() < size) {
        const QString word =
            random.bounded(2) ? QString::fromUtf8(kCommon[random.bounded(int(std::size(kCommon)))])
                              : TailWord(random);
        text += word;
        if (++inLine == 12) {
            text += QStringLiteral(".\r\n");
            inLine = 0;
        } else {
            text += QLatin1Char(' ');
        }
        if (i % 5000 == 17 && text.size() > size / 2 && !text.contains(QLatin1String(kRare)))
            text += QLatin1String(kRare) + QLatin1Char(' ');
    }
    QByteArray bytes = text.toUtf8();
    bytes.truncate(size);
    // Cut at a whole character.
    while (!bytes.isEmpty() && (uchar(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);
    if (!bytes.isEmpty() && uchar(bytes.back()) >= 0xC0)
        bytes.chop(1);
    return bytes;
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

int BenchQuickFind(const QStringList& args) {
    const int n = args.value(0, QStringLiteral("100000")).toInt();
    const qsizetype size = args.value(1, QStringLiteral("2048")).toLongLong();
    const int rounds = args.value(2, QStringLiteral("5")).toInt();
    if (n <= 0 || size <= 0 || rounds <= 0) {
        std::fprintf(stderr, "quick-find: N, SIZE and ROUNDS must be positive\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Data");
    QDir().mkpath(folder);
    QRandomGenerator random(20270102);
    std::vector<RecordEntry> entries;
    entries.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("note %1").arg(i, 7, 10, QLatin1Char('0'));
        QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
        const QByteArray bytes = MakeRecord(i, size, random);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "quick-find: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
        entries.push_back({name, name + QStringLiteral(".txt")});
    }

    // The bare read, twice: the first fills the page cache.
    double readMs = 0;
    qint64 readBytes = 0;
    for (int pass = 0; pass < 2; ++pass) {
        readBytes = 0;
        readMs = TimeMs([&] {
            for (const RecordEntry& e : entries) {
                QFile f(folder + QLatin1Char('/') + e.fileName);
                if (f.open(QIODevice::ReadOnly))
                    readBytes += f.readAll().size();
            }
        });
    }

    const long rssBefore = StatusKiB("VmRSS:");
    QuickFindIndex index(folder, &RecordText);
    // What the window's thread spends: handing the list over, and a tick's
    // recheck; the reading itself is on the readers.
    double followMs = 0;
    const double buildMs = TimeMs([&] {
        followMs = TimeMs([&] { index.Follow(entries); });
        index.WaitUntilIdle();
    });
    const double recheckMs = TimeMs([&] { index.Recheck(); });
    const double recheckDoneMs = TimeMs([&] { index.WaitUntilIdle(); }) + recheckMs;
    const long rssIndex = StatusKiB("VmRSS:") - rssBefore;
    const qint64 held = index.HeldBytes();
    const qint64 fileBytes = index.FileBytes();

    // The typed keys: a word letter by letter, two words, a rare word, a
    // word in no record.
    QStringList keys;
    const QString word = QStringLiteral("delivery");
    for (int i = 1; i <= word.size(); ++i)
        keys << word.left(i);
    keys << QStringLiteral("budget m") << QStringLiteral("budget meeting") << QLatin1String(kRare)
         << QLatin1String(kAbsent);

    // Through the finder, as the window asks: from the key to the answer on
    // the window's thread, with a 1 ms tick measuring how long that thread
    // is held.
    std::vector<double> afterKey;
    std::vector<double> absentMs;
    double longestStall = 0;
    int lastTotal = 0;
    double typingMs = 0;
    {
        QuickFinder finder(index);
        QEventLoop loop;
        QElapsedTimer sinceKey;
        QObject::connect(&finder, &QuickFinder::Answered, &loop,
                         [&](const QuickFindAnswer& answer) {
                             lastTotal = answer.total;
                             loop.quit();
                         });
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer sinceTick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            longestStall = std::max(longestStall, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer typing;
        typing.start();
        for (int round = -1; round < rounds; ++round) {
            for (const QString& key : keys) {
                sinceTick.start();
                tick.start();
                sinceKey.start();
                finder.Ask(key);
                loop.exec();
                const double ms = sinceKey.nsecsElapsed() / 1e6;
                tick.stop();
                if (round < 0)
                    continue;
                (key == QLatin1String(kAbsent) ? absentMs : afterKey).push_back(ms);
                if (key == QLatin1String(kAbsent) && lastTotal != 0)
                    std::fprintf(stderr, "quick-find: the absent word was found\n");
            }
        }
        typingMs = typing.nsecsElapsed() / 1e6;
    }
    // The same tick for as long with nothing asked: what the machine itself
    // holds the thread for.
    double idleStall = 0;
    {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer sinceTick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            idleStall = std::max(idleStall, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        QTimer::singleShot(int(typingMs) + 1, &loop, &QEventLoop::quit);
        sinceTick.start();
        tick.start();
        loop.exec();
    }

    // The query alone, the two designs side by side: with the letter-pair
    // masks (the index's default) and with a plain parallel scan.
    QuickFindTuning plain = DefaultQuickFindTuning();
    plain.pairMask = false;
    const std::atomic<quint64> generation{1};
    std::vector<double> maskMs;
    std::vector<double> plainMs;
    std::vector<double> maskAbsentMs;
    std::vector<double> plainAbsentMs;
    std::vector<std::vector<double>> perKey(size_t(keys.size()));
    {
        QuickFindIndex scanOnly(folder, &RecordText, plain);
        scanOnly.Follow(entries);
        scanOnly.WaitUntilIdle();
        for (int round = 0; round < rounds; ++round) {
            for (const QString& key : keys) {
                const bool absent = key == QLatin1String(kAbsent);
                const double ms = TimeMs([&] { index.Query(key, generation, 1); });
                (absent ? maskAbsentMs : maskMs).push_back(ms);
                perKey[size_t(keys.indexOf(key))].push_back(ms);
                (absent ? plainAbsentMs : plainMs).push_back(TimeMs([&] {
                    scanOnly.Query(key, generation, 1);
                }));
            }
        }
    }

    for (qsizetype k = 0; k < keys.size(); ++k)
        std::printf("quick-find key \"%s\": query_ms=%.2f\n", qPrintable(keys[k]),
                    Quantile(perKey[size_t(k)], 0.5));

    // The floor: one thread, memmem over the same folded texts, every word.
    std::vector<QByteArray> texts;
    texts.reserve(entries.size());
    for (const RecordEntry& e : entries)
        texts.push_back(FoldToUtf8(RecordText(folder + QLatin1Char('/') + e.fileName).value()));
    std::vector<double> floorMs;
    std::vector<double> floorAbsentMs;
    for (int round = 0; round < rounds; ++round) {
        for (const QString& key : keys) {
            std::vector<QByteArray> words;
            for (const QString& w : FoldedWords(key))
                words.push_back(w.toUtf8());
            // Kept, so the scan is not optimised away.
            volatile int found = 0;
            const double ms = TimeMs([&] {
                for (const QByteArray& t : texts) {
                    bool all = true;
                    for (const QByteArray& w : words)
                        all = all && memmem(t.constData(), size_t(t.size()), w.constData(),
                                            size_t(w.size()));
                    found = found + int(all);
                }
            });
            (key == QLatin1String(kAbsent) ? floorAbsentMs : floorMs).push_back(ms);
        }
    }

    std::printf("quick-find n=%d size=%lld files=%.1f MB read_ms=%.1f build_ms=%.1f "
                "build/read=%.2f\n",
                n, static_cast<long long>(size), double(readBytes) / 1e6, readMs, buildMs,
                buildMs / readMs);
    std::printf("quick-find window's thread: follow_ms=%.1f recheck_ms=%.1f (all files looked "
                "at again in %.1f ms)\n",
                followMs, recheckMs, recheckDoneMs);
    std::printf("quick-find index held=%.1f MB rss_delta=%.1f MB held/files=%.2f "
                "rss/files=%.2f\n",
                double(held) / 1e6, double(rssIndex) / 1024.0, double(held) / double(fileBytes),
                double(rssIndex) * 1024.0 / double(fileBytes));
    std::printf("quick-find after a key (finder, window's thread): median_ms=%.2f p99_ms=%.2f "
                "absent_ms=%.2f longest_stall_ms=%.2f idle_stall_ms=%.2f\n",
                Quantile(afterKey, 0.5), Quantile(afterKey, 0.99), Quantile(absentMs, 0.5),
                longestStall, idleStall);
    std::printf("quick-find query, pair masks: median_ms=%.2f p99_ms=%.2f absent_ms=%.2f\n",
                Quantile(maskMs, 0.5), Quantile(maskMs, 0.99), Quantile(maskAbsentMs, 0.5));
    std::printf("quick-find query, plain scan: median_ms=%.2f p99_ms=%.2f absent_ms=%.2f\n",
                Quantile(plainMs, 0.5), Quantile(plainMs, 0.99), Quantile(plainAbsentMs, 0.5));
    std::printf("quick-find floor, one thread memmem: median_ms=%.2f p99_ms=%.2f "
                "absent_ms=%.2f\n",
                Quantile(floorMs, 0.5), Quantile(floorMs, 0.99), Quantile(floorAbsentMs, 0.5));
    std::printf("quick-find n=%d size=%lld median_ms=%.2f p99_ms=%.2f build_ms=%.1f "
                "floor_ms=%.2f peak_kib=%ld\n",
                n, static_cast<long long>(size), Quantile(afterKey, 0.5), Quantile(afterKey, 0.99),
                buildMs, Quantile(floorMs, 0.5), PeakRssKiB());
    return 0;
}

const BenchCommand command("quick-find", "quick-find [N [SIZE [ROUNDS]]]", &BenchQuickFind);

} // namespace
