#include "app/frm_main.h"
#include "app/mod_vars.h"
#include "assist/frm_about.h"
#include "assist/frm_tip.h"
#include "support/main_window_fixture.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const QString kSection = QStringLiteral("Options");
const QString kKey = QStringLiteral("Show Tips at Startup");

struct MainFixture : MainWindowFixture {
    MainFixture() {
        folder.writeFile(QStringLiteral("Data/Welcome.txt"), "Hello\r\n");
        folder.writeFile(QStringLiteral("Data/Prog/TIPOFDAY.TXT"), "Tip one\r\nTip two\r\n");
        folder.writeFile(QStringLiteral("Data/Prog/update.dat"), "3\r\n10\r\n");
    }
    frmMain& Main() { return window ? *window : Create(); }
    QString Stored() const {
        return settings->GetSetting(kSection, kKey, QStringLiteral("absent"));
    }
};

// What a test saw of the modal window that the next call opened.
struct ModalSeen {
    bool ran = false;
    QString name; // object name of the modal window; empty when none opened
};

// Looks at the modal window from inside its event loop and lets `act` close
// it. When no window opens, the check runs at the next event processing
// and sees none.
void WhenModal(QObject* context, ModalSeen& seen, std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, context, [&seen, act] {
        QWidget* modal = QApplication::activeModalWidget();
        seen.ran = true;
        seen.name = modal ? modal->objectName() : QString();
        if (!modal)
            return;
        QPointer<QWidget> guard(modal);
        act(modal);
        // A check that failed inside act returns early; the window must
        // still close, or the test would wait for it forever.
        if (guard && guard->isVisible())
            guard->close();
    });
}

} // namespace

class TestMainAssist : public QObject {
    Q_OBJECT
private slots:
    void init() { modVars::tipsRequested = false; }
    void loadRunsReminderAfterTheList();
    void loadFailureSkipsReminder();
    void firstActivationOpensTipsOnce();
    void firstActivationWithTipsOff();
    void showOpensTipsEvenWhenOff();
    void startupEntryStoresItsMark();
    void aboutOpensModally();
};

void TestMainAssist::loadRunsReminderAfterTheList() {
    MainFixture f;
    f.folder.writeFile(QStringLiteral("Data/Prog/update.dat"), "-1\r\n10\r\n");
    frmMain& m = f.Main();
    int recordsAtMessage = -1;
    QString textAtMessage;
    f.dialogs.whileNextMessage = [&] {
        recordsAtMessage = m.Records().Count();
        textAtMessage = m.txtMain->Text();
    };
    const QString designText = m.txtMain->Text();
    m.Form_Load();
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(f.dialogs.asked[0].title, QStringLiteral("Updater"));
    QVERIFY(f.dialogs.asked[0].text.startsWith(QStringLiteral("You are using \"Notelode\"")));
    // The list is built before the reminder, the hint appended after it.
    QCOMPARE(recordsAtMessage, 1);
    QCOMPARE(textAtMessage, designText);
    QVERIFY(m.txtMain->Text().endsWith(QStringLiteral("which pertain the list.")));
    QCOMPARE(f.folder.readFile(QStringLiteral("Data/Prog/update.dat")), QByteArray("0\r\n10\r\n"));
}

void TestMainAssist::loadFailureSkipsReminder() {
    MainFixture f;
    QVERIFY(QDir(f.folder.dataPath()).removeRecursively());
    f.Main().Form_Load();
    QCOMPARE(f.dialogs.asked.size(), 1);
    QCOMPARE(f.dialogs.asked[0].title, QStringLiteral("error"));
    QVERIFY(!QFileInfo::exists(f.folder.progPath()));
}

void TestMainAssist::firstActivationOpensTipsOnce() {
    MainFixture f;
    frmMain& m = f.Main();
    ModalSeen seen;
    QString tipShown;
    bool boxChecked = false;
    QString storedWhileOpen;
    WhenModal(&m, seen, [&](QWidget* w) {
        auto* tip = qobject_cast<frmTip*>(w);
        QVERIFY(tip);
        tipShown = tip->lblTipText->text();
        boxChecked = tip->chkLoadTipsAtStartup->isChecked();
        storedWhileOpen = f.Stored();
        tip->cmdOK->click();
    });
    m.Form_Activate();
    QVERIFY(seen.ran);
    QCOMPARE(seen.name, QStringLiteral("frmTip"));
    QVERIFY(tipShown == QStringLiteral("Tip one") || tipShown == QStringLiteral("Tip two"));
    QVERIFY(boxChecked);
    QCOMPARE(storedWhileOpen, QStringLiteral("1"));
    QVERIFY(m.activatedOnce);

    // Later activations open nothing.
    ModalSeen again;
    WhenModal(&m, again, [](QWidget* w) { w->close(); });
    m.Form_Activate();
    QTRY_VERIFY(again.ran);
    QCOMPARE(again.name, QString());
}

void TestMainAssist::firstActivationWithTipsOff() {
    MainFixture f;
    f.settings->SaveSetting(kSection, kKey, QStringLiteral("0"));
    frmMain& m = f.Main();
    ModalSeen seen;
    WhenModal(&m, seen, [](QWidget* w) { w->close(); });
    m.Form_Activate();
    QTRY_VERIFY(seen.ran);
    QCOMPARE(seen.name, QString());
    QVERIFY(m.activatedOnce);
    QCOMPARE(f.Stored(), QStringLiteral("0"));
}

void TestMainAssist::showOpensTipsEvenWhenOff() {
    MainFixture f;
    f.settings->SaveSetting(kSection, kKey, QStringLiteral("0"));
    frmMain& m = f.Main();
    ModalSeen seen;
    QString storedWhileOpen;
    WhenModal(&m, seen, [&](QWidget* w) {
        auto* tip = qobject_cast<frmTip*>(w);
        QVERIFY(tip);
        QVERIFY(tip->chkLoadTipsAtStartup->isChecked());
        storedWhileOpen = f.Stored();
        // The user clears the box before closing: tips stay off.
        tip->chkLoadTipsAtStartup->click();
        tip->cmdOK->click();
    });
    m.mnuShow->trigger();
    QCOMPARE(seen.name, QStringLiteral("frmTip"));
    QCOMPARE(storedWhileOpen, QStringLiteral("1"));
    QCOMPARE(f.Stored(), QStringLiteral("0"));
    QVERIFY(modVars::tipsRequested);

    // Having asked once, the user gets the tips window at the first
    // activation too, for the rest of the run.
    ModalSeen atActivation;
    WhenModal(&m, atActivation, [](QWidget* w) { w->close(); });
    m.Form_Activate();
    QCOMPARE(atActivation.name, QStringLiteral("frmTip"));
}

void TestMainAssist::startupEntryStoresItsMark() {
    MainFixture f;
    frmMain& m = f.Main();
    m.txtMain_MouseDown(Qt::LeftButton, {}, {});
    QVERIFY(m.mnuStartup->isChecked());
    m.mnuStartup->trigger();
    QVERIFY(!m.mnuStartup->isChecked());
    QCOMPARE(f.Stored(), QStringLiteral("0"));
    m.txtMain_MouseDown(Qt::LeftButton, {}, {});
    QVERIFY(!m.mnuStartup->isChecked());
    m.mnuStartup->trigger();
    QVERIFY(m.mnuStartup->isChecked());
    QCOMPARE(f.Stored(), QStringLiteral("1"));
}

void TestMainAssist::aboutOpensModally() {
    MainFixture f;
    frmMain& m = f.Main();
    ModalSeen seen;
    QString version;
    WhenModal(&m, seen, [&](QWidget* w) {
        auto* about = qobject_cast<frmAbout*>(w);
        QVERIFY(about);
        version = about->lblVersion->text();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        const QPoint link = about->lblHP->mapTo(about, about->lblHP->rect().center());
        QTest::mouseClick(about->windowHandle(), Qt::LeftButton, {}, link);
        about->cmdOK->click();
    });
    m.mnuAbout->trigger();
    QCOMPARE(seen.name, QStringLiteral("frmAbout"));
    QCOMPARE(version, QStringLiteral("Version 1.0.5"));
    QCOMPARE(f.browser.opened.size(), 1);
    // The link and OK each click, through the program's own sound module.
    const QString click = f.folder.progPath() + QStringLiteral("/click.wav");
    QCOMPARE(f.player.played, QStringList({click, click}));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

NOTELODE_TEST_MAIN(TestMainAssist)
#include "test_main_assist.moc"
