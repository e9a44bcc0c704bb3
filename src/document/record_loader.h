#pragma once

#include "document/record_file.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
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

// Reads a plain record and builds its document on a worker thread, so the
// window goes on answering while a large record loads. `ready` is called on
// the worker once the result can be taken. Going away cancels the work and
// waits for the worker, which stops within milliseconds of the cancel.
class RecordLoader {
public:
    // `font` and `option`: the view's, given to the document before it has
    // a layout, since each change of them afterwards lays it out anew.
    // Reads the file `fd` that OpenRegularFile opened (status `st`) and
    // closes it.
    // `pageWidth` is the view's: the layout's first estimates of wrapped
    // lines are then the ones the view keeps.
    RecordLoader(int fd, QString path, const struct stat& st, const QFont& font,
                 const QTextOption& option, qreal pageWidth, std::function<void()> ready);
    ~RecordLoader();
    RecordLoader(const RecordLoader&) = delete;
    RecordLoader& operator=(const RecordLoader&) = delete;

    bool IsReady() const { return ready.load(); }
    // Waits for the worker to finish and gives its result; once only.
    LoadedRecord Take();

private:
    void Run(int fd, const QString& path, struct stat st, const std::function<void()>& onReady,
             QThread* home);
    // Builds the document of a plain record's lines.
    void Build(LoadedRecord& loaded);

    // Gives a loaded document what the view would, and its layout.
    void PrepareForView(QTextDocument& doc, bool needsShaping, bool formatted) const;

    const QFont font;
    const QTextOption option;
    const qreal pageWidth;

    std::atomic<bool> cancel{false};
    std::atomic<bool> ready{false};
    LoadedRecord result;
    std::thread worker;
};
