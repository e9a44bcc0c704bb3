#include "record_loader.h"

#include "layout/lazy_layout.h"
#include "layout/plain_document.h"
#include "layout/shaping_policy.h"

#include "platform/file_names.h"
#include "rtf/rtf_reader.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include <unistd.h>

namespace {

// The classic BASIC number for the failure.
constexpr int kErrOutOfMemory = 7;

// How many rows `lines` make in a view that does not wrap, counted up to
// `most`: a line too long for a block shows a row for each of its pieces.
int UnwrappedRows(QStringView lines, int most) {
    int rows = 0;
    for (qsizetype at = 0; at <= lines.size() && rows < most;) {
        qsizetype end = lines.indexOf(u'\n', at);
        if (end < 0)
            end = lines.size();
        rows += int(std::max<qsizetype>((end - at + kMaxBlockChars - 1) / kMaxBlockChars, 1));
        at = end + 1;
    }
    return rows;
}

QByteArray ReadAt(int fd, qint64 offset, qsizetype bytes) {
    // Read without moving the file's offset, from which the whole record is
    // read next.
    QByteArray part(bytes, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < part.size()) {
        const ssize_t got =
            ::pread(fd, part.data() + filled, size_t(part.size() - filled), off_t(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += got;
    }
    part.truncate(filled);
    return part;
}

QByteArray ReadHead(int fd, qsizetype bytes) {
    return ReadAt(fd, 0, bytes);
}

} // namespace

RecordLoader::RecordLoader(int fd, QString path, const struct stat& st, ViewFormat format,
                           qint64 richEndFrom)
    : fd(fd), path(std::move(path)), st(st), format(std::move(format)), richEndFrom(richEndFrom) {}

RecordLoader::~RecordLoader() {
    cancel = true;
    if (endWorker.joinable())
        endWorker.join();
    if (worker.joinable())
        worker.join();
    else if (fd >= 0)
        ::close(fd);
}

void RecordLoader::Start(std::function<void()> onReady) {
    if (fd < 0)
        return;
    // The end reads the same file, whatever becomes of its name.
    const int endFile = richEndFrom >= 0 ? ::dup(fd) : -1;
    if (endFile >= 0)
        endWorker = std::thread(&RecordLoader::RunEnd, this, endFile, QThread::currentThread());
    worker = std::thread(&RecordLoader::Run, this, std::move(onReady), QThread::currentThread());
}

std::unique_ptr<QTextDocument> RecordLoader::TakeEnd() {
    if (endWorker.joinable())
        endWorker.join();
    return std::move(end);
}

void RecordLoader::RunEnd(int file, QThread* home) {
    try {
        QByteArray bytes =
            ReadAt(file, 0, qsizetype(std::min<qint64>(st.st_size, kMaxRichTextRead)));
        ::close(file);
        if (cancel)
            return;
        auto doc = std::make_unique<QTextDocument>();
        ReadRtfEnd(bytes, *doc, qsizetype(richEndFrom), &cancel);
        if (cancel || doc->isEmpty())
            return;
        doc->moveToThread(home);
        end = std::move(doc);
    } catch (const std::bad_alloc&) {
        // Without memory for it, Ctrl+End waits for the whole record.
    }
}

LoadedRecord RecordLoader::Take() {
    if (worker.joinable())
        worker.join();
    return std::move(result);
}

void RecordLoader::Run(const std::function<void()>& onReady, QThread* home) {
    LoadedRecord loaded;
    const int file = std::exchange(fd, -1);
    try {
        loaded.error = ReadOpenedRecordFile(file, path, st, loaded.content);
        if (loaded.error.ok() && !cancel) {
            if (loaded.content.rich) {
                loaded.document = std::move(loaded.content.rich);
                loaded.wrapsLines = true;
                loaded.needsShaping = NeedsShaping(loaded.document->toRawText());
                PrepareForView(*loaded.document, format, loaded.needsShaping, true);
            } else {
                Build(loaded);
            }
        }
    } catch (const std::bad_alloc&) {
        // A record too large for the memory left: reported as an open that
        // failed, never a crash of the worker and the program with it.
        loaded = LoadedRecord{};
        loaded.error = {kErrOutOfMemory,
                        QCoreApplication::translate("RecordLoader", "Out of memory")};
    }
    if (cancel)
        return;
    if (loaded.document)
        loaded.document->moveToThread(home);
    result = std::move(loaded);
    ready = true;
    if (onReady)
        onReady();
}

void RecordLoader::Build(LoadedRecord& loaded) {
    PlainDocument built = BuildPlainDocument(std::move(loaded.content.lines), format, &cancel);
    if (cancel)
        return;
    loaded.document = std::move(built.document);
    loaded.wrapsLines = built.wrapsLines;
    loaded.needsShaping = built.needsShaping;
}

PlainDocument BuildPlainDocument(QString&& lines, const ViewFormat& format,
                                 const std::atomic<bool>* cancel) {
    PlainDocument built;
    built.document = std::make_unique<QTextDocument>();
    QTextDocument& doc = *built.document;
    doc.setUndoRedoEnabled(false);
    built.needsShaping = NeedsShaping(lines);
    // The text goes to live in the document.
    built.wrapsLines = FillPlainDocument(doc, std::move(lines), cancel);
    doc.setUndoRedoEnabled(true);
    if (cancel && cancel->load())
        return built;
    PrepareForView(doc, format, built.needsShaping, false);
    return built;
}

void PrepareForView(QTextDocument& doc, const ViewFormat& format, bool needsShaping,
                    bool formatted) {
    // The view's font, shaping, text option and page width first: each
    // change of them afterwards would have the layout estimate the whole
    // record again, in the window.
    doc.setDefaultFont(format.font);
    SetShaping(doc, needsShaping);
    doc.setDefaultTextOption(format.option);
    doc.setPageSize(QSizeF(format.pageWidth, -1));
    // A layout that places only the lines shown: it starts with one pass
    // over the blocks, done here rather than in the window. A rich text
    // record with what it cannot place keeps Qt's.
    if (LazyLayoutFits(doc))
        doc.setDocumentLayout(new LazyLayout(&doc, formatted));
}

FileError OpenRecord(const QString& path, const BackgroundLoad& rule, const ViewFormat& format,
                     OpenedRecord& opened) {
    opened = OpenedRecord{};
    FileError error;
    struct stat st {};
    const int fd = OpenRegularFile(path, error, &st);
    if (fd < 0)
        return error;
    if (qint64(st.st_size) < rule.fromBytes)
        return ReadOpenedRecordFile(fd, path, st, opened.content);
    // Read from the file opened here, whatever becomes of its name.
    QByteArray head = ReadHead(fd, qsizetype(std::min<qint64>(st.st_size, rule.previewBytes)));
    qint64 richEndFrom = -1;
    if (IsRichText(head)) {
        opened.content.rich = std::make_unique<QTextDocument>();
        ReadRtf(head, *opened.content.rich);
        // The end, as much of it as of the start, unless the record is too
        // large to be read as rich text at all.
        if (qint64(st.st_size) <= kMaxRichTextRead)
            richEndFrom = std::max<qint64>(head.size(), st.st_size - head.size());
    } else {
        TextEncoding encoding = TextEncoding::Utf8;
        opened.content.lines = PreviewRecordLines(head, &encoding);
        // Unwrapped, a long line is a row a piece: the first part of a
        // record of long lines would fill only the top of the view.
        const qint64 most =
            std::min<qint64>(st.st_size, head.size() + qint64(format.rows) * rule.rowBytes);
        while (UnwrappedRows(opened.content.lines, format.rows) < format.rows &&
               head.size() < most) {
            const qsizetype asked = qsizetype(std::min<qint64>(most, 2 * qint64(head.size()) + 1));
            head = ReadHead(fd, asked);
            opened.content.lines = PreviewRecordLines(head, &encoding);
            // A file that shrank since it was opened ends here.
            if (head.size() < asked)
                break;
        }
        // The end of the record, as much of it as of the start.
        const qint64 from = std::max<qint64>(head.size(), st.st_size - head.size());
        if (from < st.st_size)
            opened.end =
                PreviewRecordTail(encoding, ReadAt(fd, from, qsizetype(st.st_size - from)), from);
    }
    opened.rest = std::make_unique<RecordLoader>(fd, path, st, format, richEndFrom);
    return {};
}
