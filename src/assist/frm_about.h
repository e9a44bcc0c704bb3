/*
 * Declares a dialog made of labels, two line frames and one button, with handlers for loading,
 * clicks and mouse movement. The dialog service, the browser and the click sound come in through
 * the constructor, while both colours come from the shared button colours. Key presses and mouse
 * moves are overridden on the window itself, and the event filter lets it see events of other
 * objects it is installed on.
 */
#pragma once

#include "platform/button_colors.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>

class Browser;
class Dialogs;

// The About window: title, version, credits, copyright and the link to the
// home page. playClick is the program's click sound.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(Dialogs& dialogs, Browser& browser, std::function<void()> playClick,
             QWidget* parent = nullptr);

    // Controls.
    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblHP = nullptr;
    std::array<QFrame*, 2> Line1{};
    QLabel* Label1 = nullptr;
    QPushButton* cmdOK = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void lblHP_Click();

    // Hover effects.
    void cmdOK_MouseMove();
    void lblHP_MouseMove();
    void Form_MouseMove();

    static QColor HoverColor() { return buttonColors::Hover(); }
    static QColor ButtonFaceColor() { return buttonColors::Face(); }
    QColor ButtonColor() const;
    bool LinkUnderlined() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetButtonColor(const QColor& color);
    void SetLinkUnderline(bool on);

    // Kept as references, so the objects passed to the constructor must outlive this window.
    Dialogs& dialogs;
    Browser& browser;
    std::function<void()> playClick;
};
