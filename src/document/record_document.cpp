#include "record_document.h"

#include "platform/file_names.h"
#include "platform/safe_file.h"
#include "platform/trash.h"

#include <QCoreApplication>

namespace {

const char* const kOpenIntro =
    QT_TRANSLATE_NOOP("RecordDocument", "An error occured while loading the selected file:");
const char* const kSaveIntro =
    QT_TRANSLATE_NOOP("RecordDocument", "An error occurred while saving the file:");
const char* const kPrintIntro =
    QT_TRANSLATE_NOOP("RecordDocument", "An error occurred while printing:");

constexpr double kWrapAtEdge = 0.0;

// How many conflict copies one minute may hold before saving one gives up.
constexpr int kMaxConflictCopies = 100;

QString Quoted(const QString& path) {
    return QLatin1Char('"') + ShownFileName(LastPathPart(path)) + QLatin1Char('"');
}

} // namespace

RecordDocument::RecordDocument(RichTextBox& txtMain, Dialogs& dialogs, ClickFn click,
                               QWidget* parent)
    : QObject(parent), txtMain(txtMain), dialogs(dialogs), click(std::move(click)), parent(parent),
      clock([] { return QDateTime::currentDateTime(); }) {
    connect(&txtMain, &RichTextBox::recordLoaded, this, &RecordDocument::Loaded);
}

bool RecordDocument::IsReadOnly() const {
    txtMain.FinishLoading();
    return !cannotHold.isEmpty();
}

TextEncoding RecordDocument::SaveEncoding() const {
    txtMain.FinishLoading();
    return saveEncoding;
}

void RecordDocument::ShowError(const QString& intro, int number, const QString& description) {
    dialogs.MessageBox(parent, ErrorLayoutText(intro, number, description),
                       QCoreApplication::translate("RecordDocument", "error"), MsgIcon::Error,
                       MsgButtons::Ok);
}

void RecordDocument::SetModified(bool modified) {
    if (isModified == modified)
        return;
    isModified = modified;
    emit modifiedChanged(modified);
}

bool RecordDocument::ConfirmLeave() {
    if (click)
        click();
    if (!IsModified())
        return true;
    // After No the edits are dropped when the new record loads; only a
    // failed write, or a save stopped at the trash's question, keeps the
    // open record in place.
    FileError error;
    const SaveStep step = AskAndWrite(error);
    if (step == SaveStep::Failed) {
        ShowError(QCoreApplication::translate("RecordDocument", kOpenIntro), error.number,
                  error.description);
        return false;
    }
    // The user wanted the text saved, but not at the price of what the
    // trash could not take: the record stays open with its edits.
    return step != SaveStep::Stopped;
}

void RecordDocument::Open(const QString& path) {
    rereadPlace.reset();
    if (path.isEmpty())
        return;
    OpenedRecord opened;
    const FileError error = OpenRecord(path, backgroundLoad, txtMain.Format(), opened);
    if (!error.ok()) {
        // The view still shows the previous record (or goes on loading it),
        // which must never be saved under the name of the file that failed.
        ShowError(QCoreApplication::translate("RecordDocument", kOpenIntro), error.number,
                  error.description);
        return;
    }
    loadingFile = path;
    loadingFormatted = opened.content.rich != nullptr;
    txtMain.ShowOpened(std::move(opened));
    if (!txtMain.IsLoading())
        return;
    // Nothing of the record loading can be edited before it is in, and
    // nothing of the one before may be saved under its name.
    openedFile = path;
    cannotHold.clear();
    stamp = FileStamp{};
    formattedOnDisk = false;
    txtMain.setReadOnly(false);
    SetModified(false);
}

bool RecordDocument::FollowOutsideChange() {
    if (openedFile.isEmpty() || !loadingFile.isEmpty() || isModified)
        return false;
    if (CheckRecordFile(openedFile, stamp) != RecordChange::Changed)
        return false;
    const ViewPlace place = txtMain.Place();
    OpenedRecord opened;
    if (!OpenRecord(openedFile, backgroundLoad, txtMain.Format(), opened).ok())
        return false; // gone again, or unreadable for now: the view keeps its text
    rereadPlace = place;
    loadingFile = openedFile;
    txtMain.ShowOpened(std::move(opened));
    return true;
}

void RecordDocument::Loaded(const RecordFacts& facts) {
    if (loadingFile.isEmpty())
        return;
    const QString path = loadingFile;
    loadingFile.clear();
    if (!facts.error.ok()) {
        rereadPlace.reset();
        // Reading the rest of the file failed (an I/O error): what the view
        // showed of it is gone, and nothing is open.
        openedFile.clear();
        cannotHold.clear();
        formattedOnDisk = false;
        SetModified(false);
        ShowError(QCoreApplication::translate("RecordDocument", kOpenIntro), facts.error.number,
                  facts.error.description);
        return;
    }
    openedFile = path;
    saveEncoding = facts.encoding;
    saveLineEnd = facts.lineEnd;
    stamp = facts.stamp;
    const bool toldBefore = rereadPlace && !cannotHold.isEmpty();
    cannotHold = facts.cannotHold;
    formattedOnDisk = loadingFormatted;
    // Edits that could never be saved are not offered.
    txtMain.setReadOnly(!cannotHold.isEmpty());
    SetModified(false);
    if (rereadPlace) {
        txtMain.GoTo(*rereadPlace);
        rereadPlace.reset();
    }
    if (!cannotHold.isEmpty() && !toldBefore) {
        dialogs.MessageBox(
            parent,
            QCoreApplication::translate("RecordDocument",
                                        "The record %1 holds %2, which Notelode cannot show "
                                        "exactly.\r\n\r\n"
                                        "It is open read-only: it cannot be saved from "
                                        "here, so its file stays as it is.")
                .arg(Quoted(path), cannotHold),
            QStringLiteral("Notelode"), MsgIcon::Warning, MsgButtons::Ok);
    }
}

RecordDocument::SaveStep RecordDocument::AskAndWrite(FileError& error) {
    if (openedFile.isEmpty()) {
        dialogs.MessageBox(
            parent,
            QCoreApplication::translate("RecordDocument", "Can't save. No file was opened."),
            QCoreApplication::translate("RecordDocument", "error"), MsgIcon::Error, MsgButtons::Ok);
        return SaveStep::NotWritten;
    }
    if (IsReadOnly()) {
        error = {kErrPermissionDenied,
                 QCoreApplication::translate("RecordDocument",
                                             "Permission denied (the record holds %1 and is open "
                                             "read-only): %2")
                     .arg(cannotHold, ShownFileName(openedFile))};
        return SaveStep::Failed;
    }
    // Someone else's change is never overwritten without being named: not
    // one made before the question, nor one made while it waited.
    RecordChange change = CheckRecordFile(openedFile, stamp);
    if (change == RecordChange::Unchanged) {
        if (dialogs.MessageBox(
                parent,
                QCoreApplication::translate("RecordDocument", "Do you want to save changes?"),
                QCoreApplication::translate("RecordDocument", "sure?"), MsgIcon::Warning,
                MsgButtons::YesNo) != MsgResult::Yes)
            return SaveStep::NotWritten;
        // The save keeps only the text of a formatted record: its formatting
        // goes to the trash first.
        if (formattedOnDisk &&
            !KeptBeforeOverwrite(
                QCoreApplication::translate("RecordDocument",
                                            "The formatted original of the record %1")
                    .arg(Quoted(openedFile)),
                true,
                QCoreApplication::translate("RecordDocument",
                                            "Save it as plain text anyway? Its formatting is "
                                            "then lost for good.")))
            return SaveStep::Stopped;
        error = WriteOver(stamp, WriteMode::FollowLink);
        if (error.number != kErrChangedMeanwhile)
            return Finished(error);
        change = RecordChange::Changed;
    }
    return AskAboutConflict(change, error);
}

RecordDocument::SaveStep RecordDocument::AskAboutConflict(RecordChange change, FileError& error) {
    for (;;) {
        // What the user is told about; Yes replaces only that.
        const FileStamp seen = StampRecordFile(openedFile);
        if (!seen.exists)
            change = RecordChange::Gone;
        else if (change == RecordChange::Gone)
            change = RecordChange::Changed;
        const QDateTime when = clock();
        const QString copy = ConflictFilePath(openedFile, when);
        const QString what =
            change == RecordChange::Gone
                ? QCoreApplication::translate("RecordDocument",
                                              "The record %1 was changed outside Notelode: its "
                                              "file is gone.")
                : QCoreApplication::translate("RecordDocument",
                                              "The record %1 was changed outside Notelode since "
                                              "it was opened.");
        const MsgResult answer = dialogs.MessageBox(
            parent,
            what.arg(Quoted(openedFile)) +
                QCoreApplication::translate("RecordDocument",
                                            "\r\n\r\nYes: replace it with your text.\r\n"
                                            "No: save your text as the new record %1 beside "
                                            "it.\r\n"
                                            "Cancel: save nothing.")
                    .arg(Quoted(copy)),
            QCoreApplication::translate("RecordDocument", "sure?"), MsgIcon::Warning,
            MsgButtons::YesNoCancel);
        if (answer == MsgResult::No)
            return Finished(error = WriteConflictCopy(when));
        if (answer != MsgResult::Yes)
            return SaveStep::NotWritten;
        // A link put in the place of a plain record is replaced, never
        // written through to a file outside the folder.
        const WriteMode mode = stamp.isLink ? WriteMode::FollowLink : WriteMode::ReplaceLink;
        // What the other program wrote goes to the trash, not into thin air.
        if (!KeptBeforeOverwrite(
                QCoreApplication::translate("RecordDocument", "The record %1")
                    .arg(Quoted(openedFile)),
                mode == WriteMode::FollowLink,
                QCoreApplication::translate("RecordDocument",
                                            "Replace it with your text anyway? Its other "
                                            "version is then lost for good.")))
            return SaveStep::Stopped;
        error = WriteOver(seen, mode);
        if (error.number != kErrChangedMeanwhile)
            return Finished(error);
        // Changed again while the question waited: the user is asked about
        // what is there now.
        change = RecordChange::Changed;
    }
}

FileError RecordDocument::WriteOver(const FileStamp& expected, WriteMode mode) {
    WriteRules rules;
    rules.newFileMode = NewFileMode(stamp);
    rules.stillAsSeen = [path = openedFile, expected] {
        const RecordChange now = CheckRecordFile(path, expected);
        return now == (expected.exists ? RecordChange::Unchanged : RecordChange::Gone);
    };
    return WriteRecordFile(openedFile, txtMain.Text(), saveEncoding, &stamp, mode, saveLineEnd,
                           rules);
}

RecordDocument::SaveStep RecordDocument::Finished(const FileError& error) {
    if (!error.ok())
        return SaveStep::Failed;
    // Either way the record open is now plain text of the user's own.
    formattedOnDisk = false;
    SetModified(false);
    return SaveStep::Written;
}

bool RecordDocument::KeptBeforeOverwrite(const QString& what, bool followLink,
                                         const QString& action) {
    const TrashResult kept = KeepInTrash(openedFile, followLink);
    return kept.moved() || AskToGoOnWithoutTrash(dialogs, parent, what, kept, action);
}

FileError RecordDocument::WriteConflictCopy(const QDateTime& when) {
    FileError error;
    for (int number = 1; number <= kMaxConflictCopies; ++number) {
        const QString copy = ConflictFilePath(openedFile, when, number);
        TextEncoding encoding = saveEncoding;
        FileStamp written;
        // Created only where no file is: the copy never replaces anything.
        error = CreateFileFromRecord(copy, txtMain.Text(), encoding, saveLineEnd, stamp, &written);
        if (error.number == kErrFileAlreadyExists)
            continue;
        if (error.ok()) {
            // The view's text now lives in the copy; the changed record is
            // left as the other program made it.
            openedFile = copy;
            saveEncoding = encoding;
            stamp = written;
        }
        return error;
    }
    return error;
}

bool RecordDocument::Save() {
    FileError error;
    const SaveStep step = AskAndWrite(error);
    if (step != SaveStep::Failed)
        return step != SaveStep::Stopped;
    ShowError(QCoreApplication::translate("RecordDocument", kSaveIntro), error.number,
              error.description);
    return false;
}

void RecordDocument::Print(Printer& printer) {
    const QString failure = printer.PrintText(txtMain.Text());
    if (!failure.isEmpty())
        ShowError(QCoreApplication::translate("RecordDocument", kPrintIntro), kErrPrinter, failure);
}

void RecordDocument::Breakrows(bool checked) {
    txtMain.SetRightMargin(checked ? kWrapAtEdge : RichTextBox::kNoWrapMargin);
    txtMain.SetSelStart(0);
}

void RecordDocument::EditTracking() {
    txtMain.FinishLoading();
    if (!openedFile.isEmpty() && !IsReadOnly())
        SetModified(true);
}

void RecordDocument::FollowRename(const QString& from, const QString& to) {
    if (openedFile == from)
        openedFile = to;
    // A record still loading is open under its new name once it is in.
    if (loadingFile == from)
        loadingFile = to;
}

FileError LoadRecordInto(RichTextBox& view, const QString& path) {
    RecordContent content;
    FileError error = ReadRecordFile(path, content);
    if (error.ok())
        view.ShowRecord(std::move(content));
    return error;
}

FileError OpenRecordInto(RichTextBox& view, const QString& path, const BackgroundLoad& rule) {
    OpenedRecord opened;
    FileError error = OpenRecord(path, rule, view.Format(), opened);
    if (error.ok())
        view.ShowOpened(std::move(opened));
    return error;
}
