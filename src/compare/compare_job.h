#pragma once

#include "compare/merge_text.h"
#include "compare/text_diff.h"
#include "platform/safe_file.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

// One of the two versions compared, read as Open reads it.
struct CompareSide {
    QString path;
    QStringList lines;
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnd lineEnd = LineEnd::CrLf;
    FileStamp stamp;
    // Rich text, compared and saved as its plain text.
    bool formatted = false;
    // Set when the text holds what the view cannot show (see RecordContent).
    QString cannotHold;
    QDateTime modified;
};

struct CompareResult {
    enum class Outcome { Compared, TooLarge, LineTooLong, Failed };
    Outcome outcome = Outcome::Failed;
    // For Failed: what went wrong and with which file; for TooLarge: the file
    // and its size; for LineTooLong: the file and its longest line's length.
    FileError error;
    QString problemPath;
    qint64 problemSize = 0;
    CompareSide left;
    CompareSide right;
    std::vector<LineChange> changes;
    // The words that differ inside a changed line, by line number of each
    // side; a changed line without an entry differs as a whole.
    std::unordered_map<int, std::vector<CharSpan>> leftWords;
    std::unordered_map<int, std::vector<CharSpan>> rightWords;
    // With documents asked for: each side's text, and the merge with its
    // text, built off the window's thread, owned by no object and living in
    // the thread that asked; `left.lines` and `right.lines` are then empty.
    std::unique_ptr<QTextDocument> leftText;
    std::unique_ptr<QTextDocument> rightText;
    MergeText merge;
    std::unique_ptr<QTextDocument> mergedText;
};

// How much a comparison takes on. Beyond `maxFileBytes` a file is too large
// to compare: both texts, their lines and the library's tables are held at
// once. Lines longer than `maxWordLine` characters, and any past the first
// `maxWordChars` characters of changed lines, are marked as whole lines.
// A line longer than `maxLineLength` characters is too long to show: the
// window's views lay out a line as a whole, and one of megabytes would stop
// them for seconds.
struct CompareLimits {
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;
    static constexpr int kMaxLineLength = 100000;
    qint64 maxFileBytes = kMaxFileBytes;
    int maxLineLength = kMaxLineLength;
    int maxWordLine = 20000;
    qint64 maxWordChars = qint64(8) << 20;
};

// Reads two records and compares them on a worker thread, so the window
// answers meanwhile. `ready` is called on the worker once the result can be
// taken. Going away cancels the work and waits for the worker.
class CompareJob {
public:
    CompareJob(QString leftPath, QString rightPath, CompareLimits limits = {});
    ~CompareJob();
    CompareJob(const CompareJob&) = delete;
    CompareJob& operator=(const CompareJob&) = delete;

    void Start(std::function<void()> ready);
    bool IsReady() const { return ready.load(); }
    // Waits for the worker and gives its result; once only.
    CompareResult Take();

    // The same work on the calling thread, for benchmarks and tests. The
    // documents are built only when given the thread they are to live in.
    static CompareResult Run(const QString& leftPath, const QString& rightPath,
                             const CompareLimits& limits, const std::atomic<bool>* cancel,
                             QThread* documentsHome = nullptr);

private:
    const QString leftPath;
    const QString rightPath;
    const CompareLimits limits;
    std::atomic<bool> cancel{false};
    std::atomic<bool> ready{false};
    CompareResult result;
    std::thread worker;
};
