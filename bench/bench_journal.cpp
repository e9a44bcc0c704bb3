// The journal of unsaved edits against the same view without it: the cost
// of a key in large records, how soon a key is on disk, how large the
// journal grows, and how long recovering a record takes against opening it.
#include "bench.h"
#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "journal/edit_journal.h"
#include "journal/journal_recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. An even
// count gives the upper of the two middle values: 300 samples return index 150. An empty set gives
// 0.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The index is the count times p, cut to a whole number: 200 samples at 0.99 give index 198, the
// second largest. The clamp keeps p = 1 inside the vector.
double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

// Writes lines of 80 bytes in chunks of 80 000, a megabyte being 1 000 000 bytes: 10 MB is exactly
// 125 chunks, while 1 MB rounds up to 13, or 1 040 000 bytes. Returns an empty path if the file
// cannot be opened.
QString MakeRecord(const QString& folder, qint64 megabytes) {
    const QString path = folder + QStringLiteral("/record-%1MB.txt").arg(megabytes);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray line(78, 'x');
    line += "\r\n";
    QByteArray chunk;
    for (int i = 0; i < 1000; ++i)
        chunk += line;
    for (qint64 written = 0; written < megabytes * 1000000; written += chunk.size())
        f.write(chunk);
    return path;
}

// One key pressed and released in the view, as the keyboard gives it.
double Key(RichTextBox& view, int i) {
    const QString text(QChar(u'a' + i % 26));
    // sendEvent runs the view's handler before it returns, so the time covers the edit and
    // whatever is connected directly to the view's signals, but not work left for the event loop.
    const double ms = TimeMs([&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&view, &release);
    });
    return ms;
}

// Attaches a journal to the view for as long as the object lives. Its lambdas hold this, so it
// must stay where it was built; the declared destructor and the unique_ptr member rule out both
// moving and copying.
struct Journalled {
    QString recordPath;
    FileStamp stamp;
    std::unique_ptr<EditJournal> journal;
    QMetaObject::Connection connection;

    Journalled(RichTextBox& view, const QString& folder, const QString& path, int gatherMs)
        : recordPath(path) {
        QByteArray bytes;
        // The file is read for its stamp, which goes into each header the journal asks for; the
        // bytes are dropped.
        ReadRegularFile(path, bytes, &stamp);
        journal = std::make_unique<EditJournal>(
            folder,
            [this] {
                JournalHeader h;
                h.recordPath = recordPath;
                h.stamp = stamp;
                return h;
            },
            [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
        journal->SetGatherMs(gatherMs);
        connection = QObject::connect(
            &view, &RichTextBox::textEdited, &view,
            [this, &view](int p, int r, int a) { journal->Edited(*view.document(), p, r, a); });
    }
    // The connection's context is the view, which outlives this object, so it has to be cut here.
    // Otherwise the next round's plain keys would call into a destroyed journal.
    ~Journalled() { QObject::disconnect(connection); }
};

bool OpenInto(RichTextBox& view, const QString& path) {
    if (!OpenRecordInto(view, path).ok())
        return false;
    view.FinishLoading();
    return true;
}

int Journal(const QStringList& args) {
    std::vector<qint64> sizes;
    for (const QString& a : args)
        sizes.push_back(a.toLongLong());
    if (sizes.empty())
        sizes = {10, 200};
    // Removed with all it holds when the function returns, the records and the journals' folder
    // alike.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/notelode-bench-journal-XXXXXX"));
    const QString journals = work.path() + QStringLiteral("/state");
    constexpr int kRounds = 6;
    constexpr int kKeysPerRound = 50;
    for (const qint64 mb : sizes) {
        const QString path = MakeRecord(work.path(), mb);
        RichTextBox view;
        view.resize(600, 400);
        view.show();
        if (!OpenInto(view, path)) {
            std::fprintf(stderr, "journal: cannot open %s\n", qPrintable(path));
            return 1;
        }
        view.SetSelStart(view.Text().size() / 2);
        // Rounds without and with the journal in turn, so both see the same
        // machine and the same document.
        std::vector<double> plain;
        std::vector<double> journalled;
        double longest = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kKeysPerRound; ++i)
                plain.push_back(Key(view, i));
            // Lives only to the end of the round, so the next round's plain keys run with no
            // journal connected. Flushing and ending come after the timed keys and are not
            // counted.
            const Journalled j(view, journals, path, 200);
            for (int i = 0; i < kKeysPerRound; ++i) {
                journalled.push_back(Key(view, i));
                longest = std::max(longest, journalled.back());
            }
            j.journal->Flush(5000);
            j.journal->End();
        }
        const double without = Median(plain);
        const double with = Median(journalled);
        std::printf("journal key %lldMB: without_ms=%.4f with_ms=%.4f ratio=%.3f "
                    "longest_with_ms=%.2f\n",
                    mb, without, with, without > 0 ? with / without : 0.0, longest);
        std::fflush(stdout);
        // The slower measurements run only for a size equal to the last one given: with 10 and
        // 200, only for 200.
        if (mb != sizes.back())
            continue;

        // Key to disk: keys typed at a steady pace, each timed from its
        // press to the sync that covers its bytes.
        {
            const Journalled j(view, journals, path, 200);
            std::mutex mutex;
            std::vector<std::pair<qint64, Clock::time_point>> synced;
            // This key is flushed before the observer is set, so it is not among the samples.
            Key(view, 0);
            j.journal->Flush(5000);
            j.journal->Writer()->SetSyncedObserver([&](qint64 bytes) {
                const std::lock_guard lock(mutex);
                synced.emplace_back(bytes, Clock::now());
            });
            std::vector<std::pair<qint64, Clock::time_point>> typed;
            for (int i = 0; i < 200; ++i) {
                // Taken before the key is sent, so the latency includes the view's own handling of
                // it.
                const Clock::time_point at = Clock::now();
                Key(view, i);
                // The key's bytes end where everything handed over ends now.
                typed.emplace_back(j.journal->Writer()->HandedOver(), at);
                QCoreApplication::processEvents();
                QThread::msleep(30);
            }
            // Brings the last keys to disk before matching; a key with no covering sync would drop
            // out of the samples.
            j.journal->Flush(5000);
            std::vector<double> latency;
            const std::lock_guard lock(mutex);
            for (const auto& [offset, at] : typed) {
                // Takes the first sync whose byte count reaches the key's end: with syncs at 100
                // and 260, a key ending at 120 is matched to 260. This relies on the counts being
                // in rising order.
                const auto done = std::find_if(synced.begin(), synced.end(),
                                               [&](const auto& s) { return s.first >= offset; });
                if (done != synced.end())
                    latency.push_back(
                        std::chrono::duration<double, std::milli>(done->second - at).count());
            }
            j.journal->End();
            std::printf("journal on-disk %lldMB: median_ms=%.1f p99_ms=%.1f keys=%zu\n", mb,
                        Median(latency), Percentile(latency, 0.99), latency.size());
            std::fflush(stdout);
        }

        // 10 000 keys: the journal's size, then recovery against opening.
        OpenInto(view, path);
        view.SetSelStart(view.Text().size() / 3);
        const Journalled j(view, journals, path, 200);
        for (int i = 0; i < 10000; ++i) {
            Key(view, i);
            // True at 499, 999 and so on, 20 times in all.
            if (i % 500 == 499) {
                // Now and then a line end and a step back, as typing goes.
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                QCoreApplication::sendEvent(&view, &enter);
                QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
                QCoreApplication::sendEvent(&view, &back);
            }
        }
        // The size below and the recovery both read the file, so every key has to be in it first.
        j.journal->Flush(10000);
        const QString file = j.journal->Path();
        const qint64 bytes = QFile(file).size();
        std::printf("journal size %lldMB: after_10000_keys_bytes=%lld\n", mb, bytes);
        std::fflush(stdout);

        std::vector<double> opening;
        std::vector<double> recovering;
        const QString expected = view.Text();
        bool same = true;
        for (int round = 0; round < 3; ++round) {
            RichTextBox fresh;
            opening.push_back(TimeMs([&] { OpenInto(fresh, path); }));
            RichTextBox recovered;
            // Recovery includes opening the record, so the ratio shows what reading, parsing and
            // replaying the journal add: 1.2 means a fifth more time.
            recovering.push_back(TimeMs([&] {
                QFile f(file);
                f.open(QIODevice::ReadOnly);
                const JournalContent content = ParseJournal(f.readAll());
                OpenInto(recovered, path);
                // The replay stands first so that it runs in every round. With same first, one
                // failure would skip later replays and shorten their times.
                same = ReplayEdits(*recovered.document(), content) && same;
            }));
            // Compared once and outside the timing, as both texts are as large as the record.
            if (round == 0)
                same = same && recovered.Text() == expected;
        }
        const double open = Median(opening);
        const double recover = Median(recovering);
        std::printf("journal recovery %lldMB: open_ms=%.0f recover_ms=%.0f ratio=%.3f "
                    "text_matches=%s\n",
                    mb, open, recover, open > 0 ? recover / open : 0.0, same ? "yes" : "NO");
        std::fflush(stdout);
        j.journal->End();
    }
    return 0;
}

const BenchCommand journalCommand("journal", "journal [MB...]", Journal);

} // namespace
