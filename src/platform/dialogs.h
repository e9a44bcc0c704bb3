#pragma once

// platform/: the thin layer over Qt that the rest stands on: questions,
// settings, sound, browser, printer, text codecs, text offsets, safe file
// reads and writes, the data folder. Uses no other room.

#include <QString>
#include <optional>

class QWidget;

// Every modal question the program asks goes through this interface, so the
// windows never call QMessageBox, QInputDialog or QFileDialog themselves and
// tests can answer each question without a blocking event loop.
enum class MsgIcon { None, Information, Warning, Error, Question };
// YesNoDefaultNo: Yes and No with No the default, for a Yes that cannot be
// undone.
enum class MsgButtons { Ok, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MsgResult { Ok, Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MsgResult MessageBox(QWidget* parent, const QString& text, const QString& title,
                                 MsgIcon icon, MsgButtons buttons) = 0;

    // Returns the entered text, or nothing when the box was cancelled. The
    // text field starts with `proposed`.
    virtual std::optional<QString> InputBox(QWidget* parent, const QString& prompt,
                                            const QString& title,
                                            const QString& proposed = QString()) = 0;

    // Returns the chosen file's full path, or nothing on Cancel.
    virtual std::optional<QString> OpenFileDialog(QWidget* parent, const QString& title,
                                                  const QString& filter) = 0;
};

class QtDialogs : public Dialogs {
public:
    MsgResult MessageBox(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<QString> InputBox(QWidget* parent, const QString& prompt, const QString& title,
                                    const QString& proposed) override;
    std::optional<QString> OpenFileDialog(QWidget* parent, const QString& title,
                                          const QString& filter) override;
};

// The error layout shared by the load step and Open: intro, a blank line,
// the failure's number and its description.
QString ErrorLayoutText(const QString& intro, int number, const QString& description);
