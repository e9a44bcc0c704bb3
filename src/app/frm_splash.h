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

    QFrame* Frame1 = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblWarning = nullptr;
    QTimer* Timer1 = nullptr;

    void Form_Load();
    void Form_Activate();
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    frmMain& mainWindow;
};
