#pragma once

#include "document/record_file.h"
#include "platform/text_offsets.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

// What a finished load hands over: the record as read (its text already in
// `document`, which has its layout, the view's font and text option), or the
// error that stopped it.
struct LoadedRecord {
    FileError error;
    RecordContent content;
    // The record's whole text, built without a layout, owned by no object yet
    // and living in the thread that asked for the load.
    std::unique_ptr<QTextDocument> document;
    bool wrapsLines = false;
    bool needsShaping = false;
};

// What the view will give a document it shows: set on a document built off
// the window's thread before it has a layout, since each change of them
// afterwards lays it out anew. `pageWidth` makes the layout's first
// estimates of wrapped lines the ones the view keeps.
struct ViewFormat {
    QFont font;
    QTextOption option;
    qreal pageWidth = 0;
    // How many lines the view shows at once where it does not wrap (0 where
    // it wraps): there a long line shows a row for each of its pieces, and
    // the first part of a large record is read until it fills them.
    int rows = 0;
};

// A large plain record's document as the view shows it: the lines (taken)
// in blocks, the view's format, the lazy layout. `cancel`, when given, stops
// the build part way (the document is then incomplete).
struct PlainDocument {
    std::unique_ptr<QTextDocument> document;
    bool wrapsLines = false;
    bool needsShaping = false;
};
PlainDocument BuildPlainDocument(QString&& lines, const ViewFormat& format,
                                 const std::atomic<bool>* cancel = nullptr);
// Gives a document built off the view what the view would, and its layout.
void PrepareForView(QTextDocument& doc, const ViewFormat& format, bool needsShaping,
                    bool formatted);

// Reads a record and builds its document on a worker thread, so the window
// goes on answering while a large record loads. Start hands it the file; `ready`
// is called on the worker once the result can be taken. Going away cancels
// the work and waits for the worker, which stops within milliseconds of the
// cancel; a loader never started just closes its file.
class RecordLoader {
public:
    // Takes the file `fd` that OpenRegularFile opened (status `st`), which
    // it closes. From `richEndFrom` on (a byte offset, where not negative),
    // a rich text record's end is read as well, on a worker of its own.
    RecordLoader(int fd, QString path, const struct stat& st, ViewFormat format,
                 qint64 richEndFrom = -1);
    ~RecordLoader();
    RecordLoader(const RecordLoader&) = delete;
    RecordLoader& operator=(const RecordLoader&) = delete;

    // Starts the read on the worker; once only. The result lives in the
    // thread that calls this.
    void Start(std::function<void()> ready);
    bool IsReady() const { return ready.load(); }
    // Waits for the worker to finish and gives its result; once only.
    LoadedRecord Take();
    // Whether a rich text record's end is on its way or at hand.
    bool MakesEnd() const { return endWorker.joinable() || end != nullptr; }
    // Waits for the end's worker and gives the paragraphs that start after
    // richEndFrom, laid out for no view yet; none where none start there.
    std::unique_ptr<QTextDocument> TakeEnd();

private:
    void Run(const std::function<void()>& onReady, QThread* home);
    void RunEnd(int file, QThread* home);
    // Builds the document of a plain record's lines.
    void Build(LoadedRecord& loaded);

    int fd;
    const QString path;
    const struct stat st;
    const ViewFormat format;

    const qint64 richEndFrom;

    std::atomic<bool> cancel{false};
    std::atomic<bool> ready{false};
    LoadedRecord result;
    std::unique_ptr<QTextDocument> end;
    std::thread worker;
    std::thread endWorker;
};

// From which file size a record loads in the background, and how many of its
// first bytes show meanwhile: `previewBytes`, and where they make fewer rows
// than the view shows (see ViewFormat::rows), up to `rowBytes` more for each
// of its rows.
struct BackgroundLoad {
    static constexpr qint64 kFromBytes = 1 << 20;
    static constexpr qsizetype kPreviewBytes = 64 << 10;
    // A row is at most a block's characters, each at most four bytes.
    static constexpr qsizetype kRowBytes = kMaxBlockChars * 4;
    qint64 fromBytes = kFromBytes;
    qsizetype previewBytes = kPreviewBytes;
    qsizetype rowBytes = kRowBytes;
};

// A record opened for the view: read whole, or (a large one) its first part
// in `content` and the rest on its way through `rest`, not started yet.
struct OpenedRecord {
    RecordContent content;
    std::unique_ptr<RecordLoader> rest;
    // A plain record's last lines, read with the first part, for the view to
    // show at once when the reader goes to the end; none where they would not
    // show as in the whole record.
    std::optional<QString> end;
};

// Opens the record at `path` without blocking on what is in its place, and
// decides by its size whether it is read at once or in the background. The
// first part of a rich text record is read as rich text on its own: the
// groups it leaves open end with it. A failure to open is returned and
// `opened` is left empty.
FileError OpenRecord(const QString& path, const BackgroundLoad& rule, const ViewFormat& format,
                     OpenedRecord& opened);
