// A second instance's journal: types a text at the end of a record, puts the
// journal on disk, says "ready" and waits to be killed.
//   journal_probe JOURNAL_FOLDER RECORD TEXT
#include "document/record_file.h"
#include "journal/edit_journal.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    RecordContent content;
    if (!ReadRecordFile(args[2], content).ok())
        return 1;
    QTextDocument doc;
    doc.setPlainText(content.lines);
    EditJournal journal(
        args[1],
        [&] {
            JournalHeader h;
            h.recordPath = args[2];
            h.stamp = content.stamp;
            h.encoding = content.encoding;
            return h;
        },
        [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    journal.SetWholeTextUpTo(0);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    for (const QChar ch : args[3]) {
        const int at = c.position();
        c.insertText(QString(ch));
        journal.Edited(doc, at, 0, 1);
    }
    if (!journal.Flush(10000))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
