#include "record_document.h"

#include "platform/safe_file.h"

namespace {

const QString kOpenIntro = QStringLiteral("An error occured while loading the selected file:");
const QString kSaveIntro = QStringLiteral("An error occurred while saving the file:");
const QString kPrintIntro = QStringLiteral("An error occurred while printing:");

constexpr double kWrapAtEdge = 0.0;

} // namespace

RecordDocument::RecordDocument(RichTextBox& txtMain, Dialogs& dialogs, ClickFn click,
                               QWidget* parent)
    : txtMain(txtMain), dialogs(dialogs), click(std::move(click)), parent(parent) {}

void RecordDocument::ShowError(const QString& intro, int number, const QString& description) {
    dialogs.MessageBox(parent, ErrorLayoutText(intro, number, description), QStringLiteral("error"),
                       MsgIcon::Error, MsgButtons::Ok);
}

void RecordDocument::Open(const SelectedPathFn& selectedPath) {
    if (click)
        click();
    if (isModified) {
        // After No the edits are dropped when the new record loads; only a
        // failed write keeps the open record in place.
        FileError error;
        if (AskAndWrite(error) == SaveStep::Failed) {
            ShowError(kOpenIntro, error.number, error.description);
            return;
        }
    }
    const QString path = selectedPath ? selectedPath() : QString();
    if (path.isEmpty())
        return;
    const FileError error = txtMain.LoadFile(path);
    if (!error.ok()) {
        // The view still shows the previous record, which must never be
        // saved under the name of the file that failed to load.
        ShowError(kOpenIntro, error.number, error.description);
        return;
    }
    openedFile = path;
    isModified = false;
    saveEncoding = txtMain.LoadedEncoding();
}

RecordDocument::SaveStep RecordDocument::AskAndWrite(FileError& error) {
    if (openedFile.isEmpty()) {
        dialogs.MessageBox(parent, QStringLiteral("Can't save. No file was opened."),
                           QStringLiteral("error"), MsgIcon::Error, MsgButtons::Ok);
        return SaveStep::NotWritten;
    }
    if (dialogs.MessageBox(parent, QStringLiteral("Do you want to save changes?"),
                           QStringLiteral("sure?"), MsgIcon::Warning,
                           MsgButtons::YesNo) != MsgResult::Yes)
        return SaveStep::NotWritten;

    // Every save ends the text with a line end; reading treats the final
    // line end as the last line's own, so saving an unchanged record gives
    // back the same bytes.
    TextEncoding encoding = saveEncoding;
    const QByteArray bytes = EncodeText(txtMain.Text() + QStringLiteral("\r\n"), encoding);
    error = WriteFileSafely(openedFile, bytes);
    if (!error.ok())
        return SaveStep::Failed;
    saveEncoding = encoding;
    isModified = false;
    return SaveStep::Written;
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
    if (!openedFile.isEmpty())
        isModified = true;
}
