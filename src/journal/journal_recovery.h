#pragma once

#include "document/record_file.h"
#include "journal/journal_file.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class QTextDocument;

// A journal that an instance no longer running left behind. It is locked by
// this instance while it is looked at, so no other start offers it too.
class LeftJournal {
public:
    LeftJournal(int fd, QString path, JournalContent content);
    ~LeftJournal();
    LeftJournal(LeftJournal&& other) noexcept;
    LeftJournal& operator=(LeftJournal&&) = delete;
    LeftJournal(const LeftJournal&) = delete;

    const QString& Path() const { return path; }
    const JournalContent& Content() const { return content; }
    const QString& RecordPath() const { return content.header.recordPath; }
    // The time of the last whole edit.
    QDateTime LastChange() const;
    bool CutShort() const { return content.state == JournalContent::State::CutShort; }
    // What the record's file is now, against what it was when the edits began.
    RecordChange Change() const;
    // The edits need no read of the record: they begin with its whole text.
    bool StandsAlone() const;

    // Hands the locked descriptor over (to go on writing the journal).
    int TakeDescriptor();
    // Moves the journal into the discarded folder, where it stays 7 days.
    void Discard(const QDateTime& now);
    // Removes it: its edits are saved in a record.
    void Remove();

private:
    int fd = -1;
    QString path;
    JournalContent content;
};

// The journals in `folder` of records in `recordsFolder` that no running
// instance holds. Journals of other folders are left to their instances;
// those without edits are removed; those that cannot be read at all are
// moved to the discarded folder and named in `unreadable` (why, with each).
std::vector<LeftJournal> FindLeftJournals(const QString& folder, const QString& recordsFolder,
                                          const QDateTime& now, QStringList& unreadable);

// Removes the discarded journals older than `days`.
void RemoveOldDiscarded(const QString& folder, const QDateTime& now, int days = 7);

// Applies the edits to `doc`, which holds the record as read (unless the
// edits begin with a whole text). False, with `doc` as far as it got, when
// the record as read is not the one the edits were made in or an edit does
// not fit.
bool ReplayEdits(QTextDocument& doc, const JournalContent& content);

// The document's text as the view's Text gives it: CR LF line ends, the
// joins of a long line's pieces left out.
QString DocumentText(const QTextDocument& doc);

// "NAME (recovered YYYY-MM-DD HHMM).ext" beside the record; a number after
// the time when more than one is needed in a minute.
QString RecoveredFilePath(const QString& recordPath, const QDateTime& when, int number = 1);

// Writes a recovered text as a new record "NAME (recovered YYYY-MM-DD HHMM).ext"
// beside the record (or under its own name when `ownName`), never replacing
// a file, with the record's permission bits, encoding and line ends as the
// journal names them. `written` receives the new record's path.
FileError WriteRecoveredRecord(const JournalHeader& record, bool ownName, const QString& text,
                               const QDateTime& when, QString& written);
