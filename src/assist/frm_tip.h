#pragma once

// The tips window's controls keep the names of the program's original
// design; what each one is:
//
//   Picture1              the white box that holds the tip (and its bulb)
//   Label1                its heading, "Did you know..."
//   lblTipText            the tip itself
//   cmdOK, cmdNextTip     the OK and Next Tip buttons
//   chkLoadTipsAtStartup  Show Tips at Startup

#include "platform/data_folder.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <random>

class SettingsStore;

// The tip-of-the-day window: one tip from Prog/TIPOFDAY.TXT, another
// on request, and the check box that switches the window at startup.
class frmTip : public QDialog {
    Q_OBJECT
public:
    frmTip(SettingsStore& settings, DataFolder dataFolder, QWidget* parent = nullptr);

    // Controls, made with the window and owned by it.
    QLabel* const Picture1;
    QLabel* const Label1;
    QLabel* const lblTipText;
    QPushButton* const cmdOK;
    QPushButton* const cmdNextTip;
    QCheckBox* const chkLoadTipsAtStartup;

    // The tips loaded, in file order.
    const QStringList& Tips() const { return tipList; }

    // Prepares the window before it is shown. False when tips at startup are
    // off and the user did not ask for tips: the window then closes without
    // ever showing, and the caller must not show it.
    bool Form_Load(bool tipsRequested);
    // False when the file is missing or cannot be read.
    bool LoadTips(const QString& fileName);
    void PickRandomTip();
    void DisplayCurrentTip();

    QString TipsFilePath() const;

    void cmdNextTip_Click();
    void cmdOK_Click();
    void chkLoadTipsAtStartup_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    SettingsStore& settings;
    DataFolder dataFolder;
    std::mt19937 generator;
    // The tips in file order, numbered from 1, and the numbers of the tip
    // shown and of the one picked before it (0 before the first pick).
    QStringList tipList;
    int currentTip = 0;
    int lastTip = 0;
};
