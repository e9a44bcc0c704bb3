#include "record_document.h"

RecordDocument::RecordDocument(RichTextBox& txtMain, Dialogs& dialogs, ClickFn click,
                               QWidget* parent)
    : txtMain(txtMain), dialogs(dialogs), click(std::move(click)), parent(parent) {}

void RecordDocument::Open(const QString& selectedPath) {
    if (click)
        click();
    if (selectedPath.isEmpty())
        return;
    const FileError error = txtMain.LoadFile(selectedPath);
    if (!error.ok()) {
        dialogs.MessageBox(
            parent,
            ErrorLayoutText(QStringLiteral("An error occured while loading the selected file:"),
                            error.number, error.description),
            QStringLiteral("error"), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    openedFile = selectedPath;
    isModified = false;
}

void RecordDocument::EditTracking() {
    if (!openedFile.isEmpty())
        isModified = true;
}
