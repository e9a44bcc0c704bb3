// Comparing two versions of a record: the diff alone, and in the Compare
// window with how long the window went without answering meanwhile.
#include "bench.h"
#include "compare/compare_job.h"
#include "compare/frm_compare.h"
#include "quiet_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace {

// Two versions of a text of about `megabytes` MB: the right one has one
// line in a hundred changed by a word, and lines added and removed here and there.
int CompareGen(const QStringList& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: notelode-bench compare-gen DIR MB\n");
        return 2;
    }
    const qint64 target = qint64(args[1].toDouble() * 1024 * 1024);
    static const char* const kWords[] = {"record", "note", "folder", "sync",    "merge",  "line",
                                         "word",   "copy", "text",   "machine", "change", "file"};
    QRandomGenerator random(24);
    QByteArray left;
    QByteArray right;
    for (int line = 0; left.size() < target; ++line) {
        QByteArray text = QByteArray::number(line) + ':';
        for (int w = 0; w < 7; ++w)
            text += ' ' + QByteArray(kWords[random.bounded(12)]);
        left += text + "\r\n";
        if (line % 700 == 699)
            continue; // removed on the right
        if (line % 100 == 50)
            text.replace(" ", " changed ");
        right += text + "\r\n";
        if (line % 500 == 250)
            right += "an added line\r\n";
    }
    for (const auto& [name, bytes] :
         {std::pair{"/left.txt", &left}, std::pair{"/right.txt", &right}}) {
        QFile file(args[0] + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
            std::fprintf(stderr, "compare-gen: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    std::printf("compare-gen left_bytes=%lld right_bytes=%lld\n", qint64(left.size()),
                qint64(right.size()));
    return 0;
}

int Compare(const QStringList& args) {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--shot"))) {
        std::fprintf(stderr, "usage: notelode-bench compare LEFT RIGHT [--shot PNG]\n");
        return 2;
    }
    CompareResult result;
    const double diffMs = TimeMs([&] { result = CompareJob::Run(args[0], args[1], {}, nullptr); });
    if (result.outcome != CompareResult::Outcome::Compared) {
        std::printf("compare outcome=%s size=%lld\n",
                    result.outcome == CompareResult::Outcome::TooLarge      ? "too-large"
                    : result.outcome == CompareResult::Outcome::LineTooLong ? "line-too-long"
                                                                            : "failed",
                    result.problemSize);
        // A refusal is an answer too: how long it took is the figure.
        std::printf("compare ms=%.1f peak_kib=%ld\n", diffMs, PeakRssKiB());
        return 0;
    }
    std::printf("compare diff_ms=%.1f changes=%zu peak_kib=%ld\n", diffMs, result.changes.size(),
                PeakRssKiB());

    // The window: from Start to both sides and the merge shown, with the
    // longest a 10 ms timer waited meanwhile.
    QuietDialogs dialogs;
    frmCompare window(dialogs, args[0], args[1], {});
    window.show();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 lag = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        lag = std::max(lag, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    tick.start();
    window.Start();
    while (!window.IsCompared() && window.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 shown = clock.elapsed();
    // The tick after the texts went in tells how long that took.
    while (clock.elapsed() < shown + 50)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (args.size() == 4)
        window.grab().save(args[3]);
    std::printf("compare window_ms=%lld lag_ms=%lld differences=%zu peak_kib=%ld\n", shown, lag,
                window.Merge().Differences().size(), PeakRssKiB());
    return 0;
}

const BenchCommand kGen("compare-gen", "compare-gen DIR MB", CompareGen);
const BenchCommand kCompare("compare", "compare LEFT RIGHT [--shot PNG]", Compare);

} // namespace
