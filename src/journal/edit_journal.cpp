#include "edit_journal.h"

#include "layout/piece_joins.h"
#include "platform/text_offsets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

EditJournal::EditJournal(QString folder, IdentityFn identity, ReportFn report)
    : folder(std::move(folder)), identity(std::move(identity)), report(std::move(report)),
      clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

EditJournal::~EditJournal() = default;

void EditJournal::RecordRead() {
    End();
    editedSinceRead = false;
}

void EditJournal::Report(const FileError& error) {
    broken = true;
    // A journal that stopped part way would be offered for edits that go on
    // without it, and outlive their save.
    if (writer)
        writer->Remove();
    writer.reset();
    if (reported || !report)
        return;
    reported = true;
    report(QCoreApplication::translate("EditJournal",
                                       "Notelode cannot keep a journal of your unsaved changes in "
                                       "%1:\r\n\r\n%2\r\n\r\nYou can go on working; save your "
                                       "changes to keep them.")
               .arg(folder, error.description));
}

bool EditJournal::Begin(const QTextDocument& doc, qint64 baseChars) {
    JournalHeader header = identity();
    if (header.recordPath.isEmpty())
        return false;
    header.baseChars = baseChars;
    header.startedMs = clock();
    FileError error;
    writer = JournalWriter::Create(folder, EncodeJournalHeader(header), error, gatherMs);
    if (!writer) {
        Report(error);
        return false;
    }
    const qint64 length = doc.characterCount() - 1;
    if (editedSinceRead || length <= wholeTextUpTo) {
        JournalEdit whole;
        whole.kind = JournalEdit::Kind::Whole;
        whole.timeMs = header.startedMs;
        whole.text = DocumentChars(doc, 0, int(length), &whole.pieceJoins);
        writer->AppendEdit(std::move(whole));
        editedSinceRead = true;
        return false; // the edit is in the whole text
    }
    return true;
}

void EditJournal::Edited(const QTextDocument& doc, int position, int removed, int added) {
    // A change of the whole document counts its last block separator, which
    // is no character of the text and can be neither removed nor added.
    const int length = doc.characterCount() - 1;
    const int excess = position + added - length;
    if (excess > 0) {
        added -= excess;
        removed = std::max(0, removed - excess);
    }
    if (broken || (removed == 0 && added == 0))
        return;
    if (!writer && !Begin(doc, qint64(length) - added + removed))
        return;
    editedSinceRead = true;
    const qint64 now = clock();
    if (removed > 0) {
        JournalEdit cut;
        cut.kind = JournalEdit::Kind::Remove;
        cut.timeMs = now;
        cut.position = position;
        cut.count = removed;
        writer->AppendEdit(std::move(cut));
    }
    if (added > 0) {
        JournalEdit put;
        put.kind = JournalEdit::Kind::Insert;
        put.timeMs = now;
        put.position = position;
        put.text = DocumentChars(doc, position, position + added, &put.pieceJoins);
        writer->AppendEdit(std::move(put));
    }
    if (const std::optional<FileError> failure = writer->TakeFailure())
        Report(*failure);
}

void EditJournal::Renamed(const QString& path) {
    if (!writer)
        return;
    JournalEdit renamed;
    renamed.kind = JournalEdit::Kind::Renamed;
    renamed.timeMs = clock();
    renamed.text = path;
    writer->AppendEdit(std::move(renamed));
}

void EditJournal::End() {
    if (writer)
        writer->Remove();
    writer.reset();
    broken = false;
}

void EditJournal::Adopt(int fd, const QString& path, qint64 validBytes) {
    End();
    FileError error;
    writer = JournalWriter::Adopt(fd, path, validBytes, error, gatherMs);
    editedSinceRead = true;
    if (!writer)
        Report(error);
}

bool EditJournal::Flush(int timeoutMs) {
    if (!writer)
        return true;
    const bool done = writer->Flush(timeoutMs);
    if (const std::optional<FileError> failure = writer->TakeFailure())
        Report(*failure);
    return done;
}
