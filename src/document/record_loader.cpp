#include "record_loader.h"

#include "document/plain_document.h"
#include "document/shaping_policy.h"

#include <QThread>

RecordLoader::RecordLoader(QString path, std::function<void()> ready) {
    worker = std::thread(&RecordLoader::Run, this, std::move(path), std::move(ready),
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

void RecordLoader::Run(QString path, std::function<void()> onReady, QThread* home) {
    LoadedRecord loaded;
    loaded.error = ReadRecordFile(path, loaded.content);
    if (loaded.error.ok() && !cancel) {
        RecordContent& content = loaded.content;
        if (content.rich) {
            loaded.document = std::move(content.rich);
            loaded.wrapsLines = true;
        } else {
            loaded.document = std::make_unique<QTextDocument>();
            loaded.document->setUndoRedoEnabled(false);
            loaded.wrapsLines = FillPlainDocument(*loaded.document, content.lines, &cancel);
            loaded.document->setUndoRedoEnabled(true);
            loaded.needsShaping = !cancel && NeedsShaping(content.lines);
            // The text now lives in the document.
            content.lines = QString();
        }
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
