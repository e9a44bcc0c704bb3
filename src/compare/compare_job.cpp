/*
 * Compares two records: each is read and checked against the limits, their lines are diffed, then
 * the words inside changed lines, and on request the views' documents and the merge are built. Run
 * does this in order on the calling thread; Start runs it on a worker and Take hands the result
 * over. Worker and owner share the cancel flag, the ready flag and the result, which the worker
 * writes before it raises the ready flag.
 */
#include "compare_job.h"

#include "document/record_file.h"
#include "platform/file_names.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <future>
#include <new>
#include <sys/stat.h>

namespace {

// The classic BASIC number for the failure.
constexpr int kErrOutOfMemory = 7;
constexpr int kErrInternal = 51;

// Reads one side; false with the result saying why when it cannot be.
bool ReadSide(const QString& path, const CompareLimits& limits, CompareSide& side,
              CompareResult& result) {
    side.path = path;
    // The size is checked before reading, so an oversized file never gets into memory. A failed
    // stat or something that is no regular file passes on to ReadRecordFile, whose error is then
    // reported. A file of exactly the limit is accepted.
    struct stat st {};
    if (::stat(NativeFileName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        qint64(st.st_size) > limits.maxFileBytes) {
        result.outcome = CompareResult::Outcome::TooLarge;
        result.problemPath = path;
        result.problemSize = qint64(st.st_size);
        return false;
    }
    RecordContent content;
    const FileError error = ReadRecordFile(path, content);
    if (!error.ok()) {
        result.outcome = CompareResult::Outcome::Failed;
        result.error = error;
        result.problemPath = path;
        return false;
    }
    // Rich text is compared as its text, which is what a save writes.
    const QString text =
        content.rich ? SplitRecordLines(content.rich->toPlainText()) : std::move(content.lines);
    side.lines = TextLines(text);
    qsizetype longest = 0;
    for (const QString& line : side.lines)
        longest = std::max(longest, line.size());
    if (longest > limits.maxLineLength) {
        result.outcome = CompareResult::Outcome::LineTooLong;
        result.problemPath = path;
        result.problemSize = longest;
        return false;
    }
    side.encoding = content.encoding;
    side.lineEnd = content.lineEnd;
    side.formatted = content.rich != nullptr;
    side.stamp = content.stamp;
    side.cannotHold = content.cannotHold;
    side.modified = QDateTime::fromMSecsSinceEpoch(content.stamp.modifiedNs / 1000000);
    return true;
}

void AddWords(CompareResult& result, const CompareLimits& limits, const std::atomic<bool>* cancel) {
    qint64 budget = limits.maxWordChars;
    for (const LineChange& change : result.changes) {
        // Lines are paired from the top of a change: with 3 left lines and 2 right ones, two pairs
        // get word marks and the third left line has no entry, so it counts as changed as a whole.
        const int pairs = std::min(change.leftCount, change.rightCount);
        for (int i = 0; i < pairs && budget > 0; ++i) {
            if (cancel && cancel->load())
                return;
            const int leftLine = change.leftStart + i;
            const int rightLine = change.rightStart + i;
            const QString& left = result.left.lines[leftLine];
            const QString& right = result.right.lines[rightLine];
            // A skipped pair costs no budget. The budget is tested before a pair, so the last pair
            // diffed may overrun it.
            if (left.size() > limits.maxWordLine || right.size() > limits.maxWordLine)
                continue;
            budget -= left.size() + right.size();
            WordChanges words = DiffWords(left, right);
            result.leftWords[leftLine] = std::move(words.left);
            result.rightWords[rightLine] = std::move(words.right);
        }
    }
}

// A document for a view, handed to the thread it will live in.
std::unique_ptr<QTextDocument> DocumentOf(const QString& text, QThread* home, bool undo) {
    auto document = std::make_unique<QTextDocument>();
    // Undo is off while the text goes in, so loading it is no step the user could undo.
    document->setUndoRedoEnabled(false);
    document->setPlainText(text);
    document->setUndoRedoEnabled(undo);
    // An object can be moved only from the thread it lives in and only without a parent, so this
    // comes last, on the thread that built it.
    document->moveToThread(home);
    return document;
}

using DocumentBuild = std::future<std::unique_ptr<QTextDocument>>;

// Each side's document is built beside the diff, on a thread of its own.
DocumentBuild BuildSide(const QStringList& lines, QThread* home) {
    // The list is captured by reference: it must neither change nor go away until the future is
    // done. The async policy forces a thread; otherwise the work might wait for get().
    return std::async(std::launch::async, [&lines, home] {
        return DocumentOf(lines.join(QLatin1Char('\n')), home, false);
    });
}

} // namespace

CompareJob::CompareJob(QString leftPath, QString rightPath, CompareLimits limits)
    : leftPath(std::move(leftPath)), rightPath(std::move(rightPath)), limits(limits) {}

CompareJob::~CompareJob() {
    // The flag goes up before the join so that the worker can stop early. Destroying a thread that
    // is still joinable would end the program.
    cancel = true;
    if (worker.joinable())
        worker.join();
}

void CompareJob::Start(std::function<void()> onReady) {
    // The capture reads the current thread here, in the caller, not on the worker; the documents
    // will live in that thread.
    worker = std::thread([this, onReady = std::move(onReady), home = QThread::currentThread()] {
        CompareResult done = Run(leftPath, rightPath, limits, &cancel, home);
        // A cancelled run stores nothing and calls nobody, so IsReady stays false.
        if (cancel)
            return;
        // Stored before the flag is raised: whoever sees IsReady true finds the result complete.
        result = std::move(done);
        ready = true;
        if (onReady)
            onReady();
    });
}

CompareResult CompareJob::Take() {
    if (worker.joinable())
        worker.join();
    return std::move(result);
}

CompareResult CompareJob::Run(const QString& leftPath, const QString& rightPath,
                              const CompareLimits& limits, const std::atomic<bool>* cancel,
                              QThread* documentsHome) {
    CompareResult result;
    try {
        if (!ReadSide(leftPath, limits, result.left, result) ||
            !ReadSide(rightPath, limits, result.right, result))
            return result;
        // Declared inside the try block on purpose for its unwinding: a future from std::async
        // waits for its task when destroyed, so no build still reads the lines when the handler
        // below replaces the result.
        DocumentBuild leftText;
        DocumentBuild rightText;
        if (documentsHome) {
            leftText = BuildSide(result.left.lines, documentsHome);
            rightText = BuildSide(result.right.lines, documentsHome);
        }
        std::optional<std::vector<LineChange>> changes =
            DiffLines(result.left.lines, result.right.lines, cancel);
        if (!changes) {
            // The builds read the lines, which go with the result.
            for (DocumentBuild* build : {&leftText, &rightText}) {
                // Without a home thread no build was started, and waiting on an empty future is
                // undefined.
                if (build->valid())
                    build->wait();
            }
            // Cancelled, or the library failed, which no text should make it do.
            result.error = {kErrInternal, QCoreApplication::translate(
                                              "CompareJob", "The texts could not be compared")};
            result.problemPath = leftPath;
            return result;
        }
        result.changes = std::move(*changes);
        AddWords(result, limits, cancel);
        if (documentsHome) {
            result.merge = MergeText(result.left.lines, result.right.lines, result.changes);
            result.mergedText = DocumentOf(result.merge.Text(), documentsHome, true);
            // get() waits for the build and rethrows what it threw, so running out of memory there
            // also ends in the handler below. Only after both calls may the lines be cleared.
            result.leftText = leftText.get();
            result.rightText = rightText.get();
            result.left.lines.clear();
            result.right.lines.clear();
        }
        result.outcome = CompareResult::Outcome::Compared;
    } catch (const std::bad_alloc&) {
        // Reported as a comparison that failed, never a crash of the worker
        // and the program with it.
        result = CompareResult{};
        result.error = {kErrOutOfMemory,
                        QCoreApplication::translate("CompareJob", "Out of memory")};
        result.problemPath = leftPath;
    }
    return result;
}
