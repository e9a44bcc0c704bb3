#pragma once

#include "document/rich_text_box.h"
#include "platform/dialogs.h"

#include <QString>
#include <functional>

// The open record: which file the view shows and whether it was edited.
class RecordDocument {
public:
    using ClickFn = std::function<void()>;
    RecordDocument(RichTextBox& txtMain, Dialogs& dialogs, ClickFn click, QWidget* parent);

    QString openedFile;
    bool isModified = false;

    // selectedPath: the selected entry's full path, empty when none is selected.
    void Open(const QString& selectedPath);
    // A key pressed in the view marks an open record modified.
    void EditTracking();

private:
    RichTextBox& txtMain;
    Dialogs& dialogs;
    ClickFn click;
    QWidget* parent;
};
