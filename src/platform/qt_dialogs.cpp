#include "dialogs.h"

#include "platform/file_names.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Qt's file dialog carries names through Qt's own file name codec, which
// turns each byte that is not UTF-8 into U+FFFD: a file named caf\xE9.txt
// comes back as "caf\uFFFD.txt", a name no file has. This finds the file in
// that folder which the dialog showed under the name, by comparing each
// name read as bytes with the same codec the dialog used. Nothing when no
// file or several files look like that (the dialog showed them alike, and
// which one was meant cannot be told).
std::optional<QString> FileShownAs(const QString& shownPath) {
    const qsizetype slash = shownPath.lastIndexOf(QLatin1Char('/'));
    const QString name = shownPath.sliced(slash + 1);
    if (slash < 0 || !name.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    const QString folder = shownPath.left(slash);
    DIR* dir = ::opendir(folder.isEmpty() ? "/" : NativeFileName(folder).constData());
    if (!dir)
        return std::nullopt;
    std::optional<QString> found;
    int matches = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (QFile::decodeName(e->d_name) == name) {
            found = folder + QLatin1Char('/') + FileNameFromNative(e->d_name);
            ++matches;
        }
    }
    ::closedir(dir);
    struct stat st {};
    if (matches != 1 || ::stat(NativeFileName(*found).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return found;
}

// The open-file dialog, taking a file whose name Qt's codec cannot hold as
// the file it is; every other choice goes through the dialog's own checks.
class OpenFileBox : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    std::optional<QString> keptChoice;

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            struct stat st {};
            if (::lstat(NativeFileName(files.constFirst()).constData(), &st) != 0) {
                keptChoice = FileShownAs(files.constFirst());
                if (keptChoice) {
                    // Past QFileDialog's own check, which would refuse the
                    // name: no file has it.
                    QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
                    return;
                }
            }
        }
        QFileDialog::accept();
    }
};

// A message box that only its buttons answer when none of them means "go
// back". Qt would take Escape and the title bar's close button for No, and
// No to "Do you want to save changes?" drops the changes of a person who
// only meant to leave the question; a Yes/No box cannot be left that way.
class AnswerBox : public QMessageBox {
public:
    AnswerBox(QWidget* parent, bool onlyButtons) : QMessageBox(parent), onlyButtons(onlyButtons) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (onlyButtons && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (onlyButtons && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool onlyButtons;
};

} // namespace

MsgResult QtDialogs::MessageBox(QWidget* parent, const QString& text, const QString& title,
                                MsgIcon icon, MsgButtons buttons) {
    AnswerBox box(parent, buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo);
    box.setWindowTitle(title);
    // The text carries record and file names from outside. As rich text a
    // name such as `<font color=red>...` would change what the question
    // shows, so it could name another record than the one it acts on.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else if (buttons == MsgButtons::YesNoDefaultNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
    } else if (buttons == MsgButtons::YesNoCancel) {
        // Nothing is written unless the user picks a way to write it.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int answer = box.exec();
    if (buttons == MsgButtons::YesNoCancel && answer != QMessageBox::Yes &&
        answer != QMessageBox::No)
        return MsgResult::Cancel;
    if (buttons != MsgButtons::Ok)
        return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
    return MsgResult::Ok;
}

std::optional<QString> QtDialogs::InputBox(QWidget* parent, const QString& prompt,
                                           const QString& title, const QString& proposed) {
    QInputDialog box(parent);
    box.setWindowTitle(title);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(proposed);
    // Shown as written, like every text in a message box.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<QString> QtDialogs::OpenFileDialog(QWidget* parent, const QString& title,
                                                 const QString& filter) {
    // Qt's own dialog rather than the desktop portal: it shows every file,
    // hidden ones included when asked, and behaves the same everywhere.
    OpenFileBox dialog(parent, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (dialog.keptChoice)
        return dialog.keptChoice;
    if (dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
