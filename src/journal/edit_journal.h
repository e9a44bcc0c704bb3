#pragma once

#include "journal/journal_file.h"
#include "journal/journal_writer.h"

#include <QString>
#include <functional>
#include <memory>

class QTextDocument;

// Keeps the journal of the open record's unsaved edits. The window hands
// every edit the user makes in the view's document to Edited; the journal
// begins at the first one and goes when the edits are saved or dropped.
//
// A journal normally holds the edits against the record as read, so a key in
// a record of any size costs a few bytes. Where a fresh read would not give
// the document back (edits since the last read were saved or dropped), and
// for a small record, where the whole text costs little and survives a change
// of the file, it begins with the whole text instead.
class EditJournal {
public:
    using ClockFn = std::function<qint64()>;
    // What the open record is; an empty path while no record is open.
    using IdentityFn = std::function<JournalHeader()>;
    // Says, once, that the journal cannot be written.
    using ReportFn = std::function<void(const QString& message)>;

    // Up to this many characters a journal begins with the whole text.
    static constexpr qint64 kWholeTextUpTo = 1 << 20;

    EditJournal(QString folder, IdentityFn identity, ReportFn report);
    ~EditJournal();

    void SetClock(ClockFn now) { clock = std::move(now); }
    // How long the writer gathers keys before it syncs (tests make it 0).
    void SetGatherMs(int ms) { gatherMs = ms; }
    // From how many characters on the journal holds edits, not whole texts.
    void SetWholeTextUpTo(qint64 chars) { wholeTextUpTo = chars; }

    // The view shows a record as read: no journal yet, and a fresh read of
    // the file gives the document the next edits apply to.
    void RecordRead();
    // [position, position + added) of `doc` is new; `removed` characters
    // were there before.
    void Edited(const QTextDocument& doc, int position, int removed, int added);
    // The open record was renamed: its journal follows the new name.
    void Renamed(const QString& path);
    // The edits were saved or dropped: the journal is removed.
    void End();
    // Goes on writing a journal left behind whose edits are now in the view.
    void Adopt(int fd, const QString& path, qint64 validBytes);
    // Puts everything on disk, waiting at most `timeoutMs`.
    bool Flush(int timeoutMs);
    bool IsActive() const { return bool(writer); }
    QString Path() const { return writer ? writer->Path() : QString(); }
    JournalWriter* Writer() { return writer.get(); }

private:
    bool Begin(const QTextDocument& doc, qint64 baseChars);
    void Report(const FileError& error);

    QString folder;
    IdentityFn identity;
    ReportFn report;
    ClockFn clock;
    int gatherMs = 200;
    qint64 wholeTextUpTo = kWholeTextUpTo;
    std::unique_ptr<JournalWriter> writer;
    // The document is no longer what a fresh read of the record gives.
    bool editedSinceRead = false;
    // The journal failed; nothing more is written until the edits end.
    bool broken = false;
    bool reported = false;
};
