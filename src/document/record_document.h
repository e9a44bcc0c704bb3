#pragma once

// document/: the open record: its file read and written (record_file), its
// opening and background load (record_loader), the operations on it
// (RecordDocument, this file) and the view that shows it (rich_text_box).
// The record side reads; the view only shows what it is handed. Uses: rtf/,
// layout/, platform/.

#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// The open record: which file the view shows, how its bytes were read,
// whether it was edited, and the operations on it (Open, Save, Print,
// Breakrows). Only this class changes that state; it says when the modified
// flag changes.
class RecordDocument : public QObject {
    Q_OBJECT
public:
    using ClickFn = std::function<void()>;
    using ClockFn = std::function<QDateTime()>;

    RecordDocument(RichTextBox& txtMain, Dialogs& dialogs, ClickFn click, QWidget* parent);

    // The full path of the record the view shows; empty until one is opened.
    const QString& OpenedFile() const { return openedFile; }
    // Keys held for a record still loading are edits: they go in first.
    bool IsModified() const {
        if (txtMain.HasHeldKeys())
            txtMain.FinishLoading();
        return isModified;
    }
    // The record holds bytes the view cannot give back, so it is shown
    // read-only and never saved.
    // (Both wait for a record still loading: they depend on all of it.)
    bool IsReadOnly() const;
    // What the next Save writes: the encoding the record was read in, or
    // UTF-8 once it held a text that encoding could not.
    TextEncoding SaveEncoding() const;

    // Open's first steps: the click, then the save question for a modified
    // record. False when the record could not be written (that was reported)
    // or the user stopped the save at the trash's question; the open must
    // stop. The caller reads the selected entry only after
    // this, because the record list may be refreshed while the question waits.
    bool ConfirmLeave();
    // Loads the file into the view (nothing when the path is empty, no entry
    // being selected). A failure is reported and changes nothing. A large
    // record goes on loading in the background; every operation here that
    // depends on the whole record waits for it first.
    void Open(const QString& path);
    // Asks, then writes the view's text to the open record. False when the
    // write failed (that failure has been reported) or when the user would
    // not let it overwrite what the trash could not take; the record then
    // stays modified.
    bool Save();
    // The exit path drops the edits once it has asked about them.
    void DropChanges() { SetModified(false); }
    // The view's plain text on the printer; a failure is reported.
    void Print(Printer& printer);
    // checked: the new state of the menu's check mark.
    void Breakrows(bool checked);
    // A key pressed in the view marks an open record modified.
    void EditTracking();
    // The open record's file was renamed: a later Save writes the new name.
    void FollowRename(const QString& from, const QString& to);

    // The open record's file may have been changed by another program (a
    // sync engine bringing another machine's save). An unmodified record
    // whose file now holds other bytes is read again in place, the caret,
    // the selection and the scrolling kept, asking nothing; true then. A
    // modified record is left to Save's question, a record whose file is
    // gone keeps its text in the view, and a file only touched or rewritten
    // with the same bytes is no change.
    bool FollowOutsideChange();

    // From which size a record loads in the background (tests make it small).
    void SetBackgroundLoad(BackgroundLoad rule) { backgroundLoad = rule; }

    // What the open record's file held when it was read or last saved.
    const FileStamp& Stamp() const { return stamp; }
    // The line ends the next Save writes.
    LineEnd SaveLineEnd() const { return saveLineEnd; }

    // The time that names a conflict's copy; the clock by default.
    void SetClock(ClockFn now) { clock = std::move(now); }

signals:
    void modifiedChanged(bool modified);

private:
    // Stopped: the user said No where the old bytes could not go to the
    // trash; nothing is written and the edits stay.
    enum class SaveStep { Written, NotWritten, Stopped, Failed };
    SaveStep AskAndWrite(FileError& error);
    SaveStep AskAboutConflict(RecordChange change, FileError& error);
    // Writes the view's text over the open record, unless the file no longer
    // holds what `expected` describes by the moment it would be replaced
    // (kErrChangedMeanwhile then).
    FileError WriteOver(const FileStamp& expected, WriteMode mode);
    FileError WriteConflictCopy(const QDateTime& when);
    SaveStep Finished(const FileError& error);
    // Keeps what the open record's file holds in the trash before a write
    // replaces it; where no trash can take it, asks whether to go on
    // (`what` names it, `action` is the question). False: write nothing.
    bool KeptBeforeOverwrite(const QString& what, bool followLink, const QString& action);
    void ShowError(const QString& intro, int number, const QString& description);
    void SetModified(bool modified);
    // The record opened last is in the view.
    void Loaded(const RecordFacts& facts);

    RichTextBox& txtMain;
    Dialogs& dialogs;
    ClickFn click;
    QWidget* parent;
    ClockFn clock;

    QString openedFile;
    // The file being opened, until the view says it is in.
    QString loadingFile;
    // Where the reader stood, while the open record is read again.
    std::optional<ViewPlace> rereadPlace;
    bool isModified = false;
    TextEncoding saveEncoding = TextEncoding::Utf8;
    LineEnd saveLineEnd = LineEnd::CrLf;
    // What the open record's file held when it was read or last saved.
    FileStamp stamp;
    QString cannotHold;
    // The file still holds the formatted original that the record was read
    // from, which a save would turn into plain text.
    bool formattedOnDisk = false;
    bool loadingFormatted = false;
    BackgroundLoad backgroundLoad;
};

// A record read by the record's side and shown in a bare view, for the
// view's tests and benchmarks: read whole, or opened as Open opens it (a
// large one loads in the background).
FileError LoadRecordInto(RichTextBox& view, const QString& path);
FileError OpenRecordInto(RichTextBox& view, const QString& path, const BackgroundLoad& rule = {});
