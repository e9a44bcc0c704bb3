#include "record_loader.h"

#include "document/lazy_layout.h"
#include "document/plain_document.h"
#include "document/shaping_policy.h"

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
                loaded.document->setDefaultFont(font);
                loaded.wrapsLines = true;
                // Decided here, before the layout, which would otherwise
                // estimate the whole record again for the new font.
                loaded.needsShaping = NeedsShaping(loaded.document->toRawText());
                SetShaping(*loaded.document, loaded.needsShaping);
                loaded.document->setDefaultTextOption(option);
                if (LazyLayoutFits(*loaded.document)) {
                    loaded.document->setPageSize(QSizeF(pageWidth, -1));
                    loaded.document->setDocumentLayout(new LazyLayout(loaded.document.get(), true));
                }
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
    doc->setDefaultFont(font);
    SetShaping(*doc, loaded.needsShaping);
    doc->setDefaultTextOption(option);
    doc->setPageSize(QSizeF(pageWidth, -1));
    // A layout that places only the lines shown: it starts with one pass
    // over the blocks, done here rather than in the window.
    doc->setDocumentLayout(new LazyLayout(doc.get()));
    loaded.document = std::move(doc);
}
