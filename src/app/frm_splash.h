#pragma once

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>

class frmMain;

// The start window: title and version while the main window waits hidden,
// then the hand-over five seconds after it becomes active.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(frmMain& mainWindow);

    // Controls, made with the window and owned by it.
    QFrame* const Frame1;
    QLabel* const imgLogo;
    QLabel* const lblCompanyProduct;
    QLabel* const lblProductName;
    QLabel* const lblPlatform;
    QLabel* const lblVersion;
    QLabel* const lblCopyright;
    QLabel* const lblCompany;
    QLabel* const lblWarning;
    QTimer* const Timer1;

    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    frmMain& mainWindow;
};
