#pragma once

#include "document/rich_text_box.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/text_codec.h"

#include <QString>
#include <functional>

// The open record: which file the view shows, whether it was edited, and the
// operations on it (Open, Save, Print, Breakrows).
class RecordDocument {
public:
    using ClickFn = std::function<void()>;
    // The selected entry's full path, empty when none is selected.
    using SelectedPathFn = std::function<QString()>;

    RecordDocument(RichTextBox& txtMain, Dialogs& dialogs, ClickFn click, QWidget* parent);

    QString openedFile;
    bool isModified = false;

    // The click, the save question for a modified record, then the selected
    // entry's file into the view. The selection is read only after the
    // question, because the record list may be refreshed while it waits.
    void Open(const SelectedPathFn& selectedPath);
    // Asks, then writes the view's text to the open record. False only when
    // the write failed; that failure has been reported and `isModified`
    // keeps its value.
    bool Save();
    // The view's plain text on the printer; a failure is reported.
    void Print(Printer& printer);
    // checked: the new state of the menu's check mark.
    void Breakrows(bool checked);
    // A key pressed in the view marks an open record modified.
    void EditTracking();
    // The open record's file was renamed: a later Save writes the new name.
    void FollowRename(const QString& from, const QString& to);

    // What the next Save writes: the encoding the record was read in, or
    // UTF-8 once it held a text that encoding could not.
    TextEncoding SaveEncoding() const { return saveEncoding; }

private:
    enum class SaveStep { Written, NotWritten, Failed };
    SaveStep AskAndWrite(FileError& error);
    void ShowError(const QString& intro, int number, const QString& description);

    RichTextBox& txtMain;
    Dialogs& dialogs;
    ClickFn click;
    QWidget* parent;
    TextEncoding saveEncoding = TextEncoding::Utf8;
};
