#include "record_loader.h"

#include "layout/lazy_layout.h"
#include "layout/plain_document.h"
#include "layout/shaping_policy.h"

#include <QThread>

#include <new>

namespace {

// The classic BASIC number for the failure.
constexpr int kErrOutOfMemory = 7;

} // namespace

RecordLoader::RecordLoader(int fd, QString path, const struct stat& st, const QFont& font,
                           const QTextOption& option, qreal pageWidth, std::function<void()> ready)
    : font(font), option(option), pageWidth(pageWidth) {
    worker = std::thread(&RecordLoader::Run, this, fd, std::move(path), st, std::move(ready),
                         QThread::currentThread());
}

RecordLoader::~RecordLoader() {
    cancel = true;
    if (worker.joinable())
        worker.join();
}

LoadedRecord RecordLoader::Take() {
    if (worker.joinable())
        worker.join();
    return std::move(result);
}

void RecordLoader::Run(int fd, const QString& path, struct stat st,
                       const std::function<void()>& onReady, QThread* home) {
    LoadedRecord loaded;
    try {
        loaded.error = ReadOpenedRecordFile(fd, path, st, loaded.content);
        if (loaded.error.ok() && !cancel) {
            if (loaded.content.rich) {
                loaded.document = std::move(loaded.content.rich);
                loaded.wrapsLines = true;
                loaded.needsShaping = NeedsShaping(loaded.document->toRawText());
                PrepareForView(*loaded.document, loaded.needsShaping, true);
            } else {
                Build(loaded);
            }
        }
    } catch (const std::bad_alloc&) {
        // A record too large for the memory left: reported as an open that
        // failed, never a crash of the worker and the program with it.
        loaded = LoadedRecord{};
        loaded.error = {kErrOutOfMemory, QStringLiteral("Out of memory")};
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
    RecordContent& content = loaded.content;
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    loaded.wrapsLines = FillPlainDocument(*doc, content.lines, &cancel);
    doc->setUndoRedoEnabled(true);
    if (cancel)
        return;
    loaded.needsShaping = NeedsShaping(content.lines);
    // The text now lives in the document.
    content.lines = QString();
    PrepareForView(*doc, loaded.needsShaping, false);
    loaded.document = std::move(doc);
}

void RecordLoader::PrepareForView(QTextDocument& doc, bool needsShaping, bool formatted) const {
    // The view's font, shaping, text option and page width first: each
    // change of them afterwards would have the layout estimate the whole
    // record again, in the window.
    doc.setDefaultFont(font);
    SetShaping(doc, needsShaping);
    doc.setDefaultTextOption(option);
    doc.setPageSize(QSizeF(pageWidth, -1));
    // A layout that places only the lines shown: it starts with one pass
    // over the blocks, done here rather than in the window. A rich text
    // record with what it cannot place keeps Qt's.
    if (LazyLayoutFits(doc))
        doc.setDocumentLayout(new LazyLayout(&doc, formatted));
}
