#include "record_document.h"

#include "platform/file_names.h"
#include "platform/safe_file.h"

namespace {

const QString kOpenIntro = QStringLiteral("An error occured while loading the selected file:");
const QString kSaveIntro = QStringLiteral("An error occurred while saving the file:");
const QString kPrintIntro = QStringLiteral("An error occurred while printing:");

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
    dialogs.MessageBox(parent, ErrorLayoutText(intro, number, description), QStringLiteral("error"),
                       MsgIcon::Error, MsgButtons::Ok);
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
    if (!isModified)
        return true;
    // After No the edits are dropped when the new record loads; only a
    // failed write keeps the open record in place.
    FileError error;
    if (AskAndWrite(error) == SaveStep::Failed) {
        ShowError(kOpenIntro, error.number, error.description);
        return false;
    }
    return true;
}

void RecordDocument::Open(const QString& path) {
    if (path.isEmpty())
        return;
    OpenedRecord opened;
    const FileError error = OpenRecord(path, backgroundLoad, txtMain.Format(), opened);
    if (!error.ok()) {
        // The view still shows the previous record (or goes on loading it),
        // which must never be saved under the name of the file that failed.
        ShowError(kOpenIntro, error.number, error.description);
        return;
    }
    loadingFile = path;
    txtMain.ShowOpened(std::move(opened));
    if (!txtMain.IsLoading())
        return;
    // Nothing of the record loading can be edited before it is in, and
    // nothing of the one before may be saved under its name.
    openedFile = path;
    cannotHold.clear();
    stamp = FileStamp{};
    txtMain.setReadOnly(false);
    SetModified(false);
}

void RecordDocument::Loaded(const RecordFacts& facts) {
    if (loadingFile.isEmpty())
        return;
    const QString path = loadingFile;
    loadingFile.clear();
    if (!facts.error.ok()) {
        // Reading the rest of the file failed (an I/O error): what the view
        // showed of it is gone, and nothing is open.
        openedFile.clear();
        cannotHold.clear();
        SetModified(false);
        ShowError(kOpenIntro, facts.error.number, facts.error.description);
        return;
    }
    openedFile = path;
    saveEncoding = facts.encoding;
    stamp = facts.stamp;
    cannotHold = facts.cannotHold;
    // Edits that could never be saved are not offered.
    txtMain.setReadOnly(!cannotHold.isEmpty());
    SetModified(false);
    if (!cannotHold.isEmpty()) {
        dialogs.MessageBox(parent,
                           QStringLiteral("The record ") + Quoted(path) +
                               QStringLiteral(" holds ") + cannotHold +
                               QStringLiteral(", which Notelode cannot show exactly.\r\n\r\n"
                                              "It is open read-only: it cannot be saved from "
                                              "here, so its file stays as it is."),
                           QStringLiteral("Notelode"), MsgIcon::Warning, MsgButtons::Ok);
    }
}

RecordDocument::SaveStep RecordDocument::AskAndWrite(FileError& error) {
    if (openedFile.isEmpty()) {
        dialogs.MessageBox(parent, QStringLiteral("Can't save. No file was opened."),
                           QStringLiteral("error"), MsgIcon::Error, MsgButtons::Ok);
        return SaveStep::NotWritten;
    }
    if (IsReadOnly()) {
        error = {kErrPermissionDenied,
                 QStringLiteral("Permission denied (the record holds ") + cannotHold +
                     QStringLiteral(" and is open read-only): ") + ShownFileName(openedFile)};
        return SaveStep::Failed;
    }
    // Someone else's change is never overwritten without being named.
    const RecordChange change = CheckRecordFile(openedFile, stamp);
    if (change != RecordChange::Unchanged)
        return AskAboutConflict(change, error);

    if (dialogs.MessageBox(parent, QStringLiteral("Do you want to save changes?"),
                           QStringLiteral("sure?"), MsgIcon::Warning,
                           MsgButtons::YesNo) != MsgResult::Yes)
        return SaveStep::NotWritten;
    error = WriteRecordFile(openedFile, txtMain.Text(), saveEncoding, &stamp);
    if (!error.ok())
        return SaveStep::Failed;
    SetModified(false);
    return SaveStep::Written;
}

RecordDocument::SaveStep RecordDocument::AskAboutConflict(RecordChange change, FileError& error) {
    const QDateTime when = clock();
    const QString copy = ConflictFilePath(openedFile, when);
    const QString what = change == RecordChange::Gone
                             ? QStringLiteral(" was changed outside Notelode: its file is gone.")
                             : QStringLiteral(" was changed outside Notelode since it was opened.");
    const MsgResult answer =
        dialogs.MessageBox(parent,
                           QStringLiteral("The record ") + Quoted(openedFile) + what +
                               QStringLiteral("\r\n\r\nYes: replace it with your text.\r\n"
                                              "No: save your text as the new record ") +
                               Quoted(copy) +
                               QStringLiteral(" beside it.\r\n"
                                              "Cancel: save nothing."),
                           QStringLiteral("sure?"), MsgIcon::Warning, MsgButtons::YesNoCancel);
    if (answer == MsgResult::Yes) {
        // A link put in the place of a plain record is replaced, never
        // written through to a file outside the folder.
        const WriteMode mode = stamp.isLink ? WriteMode::FollowLink : WriteMode::ReplaceLink;
        error = WriteRecordFile(openedFile, txtMain.Text(), saveEncoding, &stamp, mode);
    } else if (answer == MsgResult::No) {
        error = WriteConflictCopy(when);
    } else {
        return SaveStep::NotWritten;
    }
    if (!error.ok())
        return SaveStep::Failed;
    SetModified(false);
    return SaveStep::Written;
}

FileError RecordDocument::WriteConflictCopy(const QDateTime& when) {
    FileError error;
    for (int number = 1; number <= kMaxConflictCopies; ++number) {
        const QString copy = ConflictFilePath(openedFile, when, number);
        TextEncoding encoding = saveEncoding;
        FileStamp written;
        // Created only where no file is: the copy never replaces anything.
        error = WriteRecordFile(copy, txtMain.Text(), encoding, &written, WriteMode::CreateOnly);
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
    if (AskAndWrite(error) != SaveStep::Failed)
        return true;
    ShowError(kSaveIntro, error.number, error.description);
    return false;
}

void RecordDocument::Print(Printer& printer) {
    const QString failure = printer.PrintText(txtMain.Text());
    if (!failure.isEmpty())
        ShowError(kPrintIntro, kErrPrinter, failure);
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
