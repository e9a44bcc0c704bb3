/*
 * Qt Test cases that drive the main window and the splash from outside: they send keys, clicks and
 * wheel turns, or call handlers directly, then compare text, menus, selection and settings. A test
 * of the window builds its own MainWindowFixture, which supplies a data folder, settings and
 * recorders for message boxes, sounds and browser calls. The usual order is to write files and
 * settings, call Create, run Form_Load to fill the list, then act and check. State lives in the
 * fixture, so one test leaves nothing for the next.
 */
#include "app/frm_splash.h"
#include "app/popup_rules.h"
#include "highlight/format_dump.h"
#include "highlight/html_highlight.h"
#include "layout/lazy_layout.h"
#include "layout/view_formats.h"
#include "platform/data_folder.h"
#include "support/main_window_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

namespace {

// Sends the move straight to the given widget, with no hit test and without moving the real
// pointer, so pos must be in that widget's own coordinates. No button is held, which makes it a
// hover and not a drag.
void MoveMouse(QWidget* widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent returns after the widget has handled the event, so a caller can check colours on
    // its next line without running the event loop.
    QApplication::sendEvent(widget, &move);
}

// The hover effect is judged by the palette's Button role and not by painted pixels, so style and
// theme don't disturb the result.
QColor ButtonColor(const QWidget* b) {
    return b->palette().color(QPalette::Button);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data runs first
// and fills a table, and its partner then runs once per row, reading the columns with QFETCH. A
// column's name and type must therefore match in both functions.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void documentPopupRule_data();
    void documentPopupRule();
    void loadShowsRecordsAndTheUsageHint();
    void loadErrorBoxAndTheStartGoesOn();
    void refreshTickSurvivesAMissingFolder();
    void menusHaveEveryEntry();
    void documentMenuStatesFollowTheView();
    void removeDisabledOnAnEmptyList();
    void menuKeyOpensThePopUpMenus_data();
    void menuKeyOpensThePopUpMenus();
    void hoverColours();
    void fixedSize();
    void returnAndDoubleClickOpen();
    void deleteAndCtrlQ_data();
    void deleteAndCtrlQ();
    void f1OpensTheUserGuide_data();
    void f1OpensTheUserGuide();
    void userGuidePageBesideOrInstalled();
    void zoomKeepsColoursAndTheCaretsLine_data();
    void zoomKeepsColoursAndTheCaretsLine();
    void quickSecondClickActsOnTheEntryUnderThePointer_data();
    void quickSecondClickActsOnTheEntryUnderThePointer();
    void htmlEntryColoursTheRecord();
    void tabOrderAndAccessibleNames();
    void splashShowsVersionAndHandsOver();
};

// The first four columns go into the rule and the last three are the expected menu states. Save
// needs an open file with changes, even if the text is now empty; Print needs text; the startup
// check mark is off for "0" and on for the other settings listed.
void TestMainWindow::documentPopupRule_data() {
    QTest::addColumn<QString>("openedFile");
    QTest::addColumn<bool>("isModified");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("textEmpty");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("startup");
    QTest::addColumn<bool>("print");
    QTest::newRow("nothing open, hint shown")
        << "" << false << "1" << false << false << true << true;
    QTest::newRow("open and modified") << "/d/a" << true << "1" << false << true << true << true;
    QTest::newRow("open, unchanged") << "/d/a" << false << "1" << false << false << true << true;
    QTest::newRow("empty text") << "/d/a" << true << "1" << true << true << true << false;
    QTest::newRow("setting 0") << "" << false << "0" << false << false << false << true;
    QTest::newRow("setting 2 is on") << "" << false << "2" << false << false << true << true;
    // Guards against reading the setting as a whole number: 0.4 cut or rounded to an integer would
    // be 0 and clear the check mark, yet the expected state is on.
    QTest::newRow("fraction not rounded") << "" << false << "0.4" << false << false << true << true;
    QTest::newRow("not a number is on") << "" << false << "yes" << false << false << true << true;
}

// Calls the rule as a plain function, without a window, so a failing row points at the rule
// itself. documentMenuStatesFollowTheView covers the path from the view's mouse handler to the
// menu entries.
void TestMainWindow::documentPopupRule() {
    QFETCH(QString, openedFile);
    QFETCH(bool, isModified);
    QFETCH(QString, setting);
    QFETCH(bool, textEmpty);
    const DocumentMenuState s = DocumentPopupRule(openedFile, isModified, setting, textEmpty);
    QTEST(s.saveEnabled, "save");
    QTEST(s.startupChecked, "startup");
    QTEST(s.printEnabled, "print");
}

void TestMainWindow::loadShowsRecordsAndTheUsageHint() {
    MainWindowFixture f;
    // Written out of alphabetical order on purpose, so the row checks below prove sorting. The
    // .txt ending is dropped in the list (A.txt shows as "A"), while a file without an ending,
    // "c", is listed too.
    f.folder.writeFile("Data/b.txt", "b");
    f.folder.writeFile("Data/A.txt", "a");
    f.folder.writeFile("Data/c", "c");
    frmMain& w = f.Create();
    w.Form_Load();
    QCOMPARE(w.List1->model()->rowCount(), 3);
    QCOMPARE(w.List1->model()->index(0, 0).data().toString(), QStringLiteral("A"));
    QCOMPARE(w.List1->model()->index(2, 0).data().toString(), QStringLiteral("c"));
    // The list names the folder its records are in.
    QCOMPARE(w.List1->toolTip(), f.folder.dataPath());
    QCOMPARE(w.txtMain->Text(),
             QStringLiteral("Rightclick on this textbox to get a popup menu with additional "
                            "options / features.\r\nRightclick on the listbox to get a popup menu "
                            "with features\r\nwhich pertain the list."));
}

void TestMainWindow::loadErrorBoxAndTheStartGoesOn() {
    MainWindowFixture f;
    // The folder has to go before Form_Load, so that the first reading of the records fails.
    QVERIFY(QDir(f.folder.dataPath()).removeRecursively());
    frmMain& w = f.Create();
    w.Form_Load();
    // The count is checked before first() is called, since first() on an empty list is undefined.
    // QCOMPARE leaves the function on a mismatch, so the lines after it can rely on the entry.
    QCOMPARE(f.dialogs.asked.size(), 1);
    const auto& q = f.dialogs.asked.first();
    // Only the start of the message is compared; the wording after "Error: " is left open, while
    // the number 53 and the line breaks are fixed.
    QVERIFY(q.text.startsWith(QStringLiteral(
        "An error occured while loading the files into the list:\r\n\r\nNumber: 53\r\n"
        "Error: ")));
    QCOMPARE(q.title, QStringLiteral("error"));
    QCOMPARE(q.icon, MsgIcon::Error);
    QCOMPARE(q.buttons, MsgButtons::Ok);
    QCOMPARE(w.List1->model()->rowCount(), 0);
    // The usage hint is not appended after a failed load.
    QCOMPARE(w.txtMain->Text(),
             QStringLiteral("Rightclick on this textbox to get a popup menu with additional "
                            "options / features."));
}

// A failed refresh differs from a failed start: the start shows an error box and an empty list,
// whereas the tick keeps the old list and selection and says nothing. A box here would come back
// at each tick for as long as the folder was away.
void TestMainWindow::refreshTickSurvivesAMissingFolder() {
    MainWindowFixture f;
    f.folder.writeFile("Data/one.txt", "1");
    frmMain& w = f.Create();
    w.Form_Load();
    w.Records().Select(0);
    QVERIFY(QDir(f.folder.dataPath()).removeRecursively());
    // The handler is called directly, so the test needn't wait out the timer's interval of 10000
    // ms, which is ten seconds.
    w.tmrCheck_Timer();
    QCOMPARE(w.Records().Count(), 1);
    QCOMPARE(w.Records().SelectedIndex(), 0);
    QVERIFY(f.dialogs.asked.isEmpty());
    QCOMPARE(w.tmrCheck->interval(), 10000);
    QVERIFY(!w.tmrCheck->isActive()); // started by the hand-over, not before
}

void TestMainWindow::menusHaveEveryEntry() {
    MainWindowFixture f;
    frmMain& w = f.Create();
    // Turns a menu into a list of its captions with "-" for a separator, so that one comparison
    // checks wording, access keys, order and grouping together.
    auto captions = [](const QMenu* m) {
        QStringList out;
        for (const QAction* a : m->actions())
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    QCOMPARE(captions(w.mnuDummy),
             (QStringList{"&Save", "&Print", "&Breakrows", "-", "&Highlight Code", "-", "&Tips",
                          "-", "&About", "&Exit"}));
    QCOMPARE(captions(w.mnuHighlight), QStringList{"&HTML"});
    QCOMPARE(captions(w.mnuTips), (QStringList{"&Show", "Show at Start&up"}));
    // The original entries first and unchanged, the later ones after a
    // separator of their own.
    QCOMPARE(
        captions(w.mnuList),
        (QStringList{"&Add", "&Remove", "-", "Search for &beginning", "Search for complete &entry",
                     "-", "Continue search (beginning)", "Continue search (entry)", "-", "&New...",
                     "Rena&me...", "Search in te&xt...", "&Compare...", "-", "&Quick find..."}));
    QCOMPARE(w.mnuContinueSearchBeginning->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(w.mnuContinueSearchEntry->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(w.mnuNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(w.mnuRename->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(w.mnuSearchInText->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QCOMPARE(w.mnuQuickFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Ctrl+S has no entry: the document menu keeps its entries as they were.
    for (const QAction* a : w.mnuDummy->actions())
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
    // The check mark must start cleared because the zoom test triggers this entry once to turn
    // wrapping on; a menu that started checked would make that trigger turn it off.
    QVERIFY(w.mnuBreaks->isCheckable() && !w.mnuBreaks->isChecked());
    QVERIFY(w.mnuStartup->isCheckable());
    for (QMenu* m : {w.mnuDummy, w.mnuList})
        for (const QAction* a : m->actions())
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    // An access key that two entries of one menu share only moves between
    // them, so each menu's keys are its own.
    for (const QMenu* m : {w.mnuDummy, w.mnuHighlight, w.mnuTips, w.mnuList}) {
        // Maps each access key already met in this menu to its caption, so that a failure can name
        // both entries that clash. It is made anew for each menu, as the same key in two menus is
        // no conflict.
        QMap<QChar, QString> keys;
        for (const QAction* a : m->actions()) {
            // The letter after the ampersand is the access key: in "Rena&me..." the ampersand is
            // at 4, so the key is the m at 5. Captions without one, such as the two Continue
            // search entries, and separators are skipped.
            const qsizetype amp = a->text().indexOf(u'&');
            if (amp < 0 || amp + 1 >= a->text().size())
                continue;
            // Lower case, because access keys ignore case: "&Save" and a caption with "&s" would
            // compete for the same key.
            const QChar key = a->text()[amp + 1].toLower();
            QVERIFY2(!keys.contains(key),
                     qPrintable(keys.value(key) + QStringLiteral(" and ") + a->text()));
            keys.insert(key, a->text());
        }
    }
}

void TestMainWindow::documentMenuStatesFollowTheView() {
    MainWindowFixture f;
    f.folder.writeFile("Data/a.txt", "hello\r\n");
    frmMain& w = f.Create();
    w.Form_Load();
    // Saved after Form_Load on purpose: the mouse handler has to read the setting at each press,
    // so a value kept from the start of the program would fail here and again at the later change
    // to "1".
    f.settings->SaveSetting("Options", "Show Tips at Startup", "0");
    // A left click updates the states and shows no menu.
    w.txtMain_MouseDown(Qt::LeftButton, {}, {});
    // Nothing is open yet, so Save is off, but the hint text loaded at the start is in the view,
    // and that is enough for Print and Highlight Code.
    QVERIFY(!w.mnuSave->isEnabled());
    QVERIFY(w.mnuPrint->isEnabled());
    QVERIFY(w.mnuHighlight->isEnabled());
    QVERIFY(!w.mnuStartup->isChecked());
    QVERIFY(!w.mnuDummy->isVisible());

    w.Records().Select(0);
    QTest::mouseClick(w.cmdOpen, Qt::LeftButton);
    // The file holds "hello\r\n" but the view shows "hello": the last line end isn't part of the
    // shown text.
    QCOMPARE(w.txtMain->Text(), QStringLiteral("hello"));
    // A real key press, so that the document counts as modified by the same path as a user's
    // typing. With a file open and changed, Save must come on at the next press of the mouse.
    QTest::keyClick(w.txtMain, Qt::Key_X);
    f.settings->SaveSetting("Options", "Show Tips at Startup", "1");
    w.txtMain_MouseDown(Qt::LeftButton, {}, {});
    QVERIFY(w.mnuSave->isEnabled());
    QVERIFY(w.mnuStartup->isChecked());

    // Emptying the view turns off both entries that need text. Save isn't checked here, since by
    // the rule it depends on the open file and its changes and not on the text being there.
    w.txtMain->SetText(QString());
    w.txtMain_MouseDown(Qt::LeftButton, {}, {});
    QVERIFY(!w.mnuPrint->isEnabled());
    QVERIFY(!w.mnuHighlight->isEnabled());
}

void TestMainWindow::removeDisabledOnAnEmptyList() {
    MainWindowFixture f;
    frmMain& w = f.Create();
    w.Form_Load();
    QCOMPARE(w.Records().Count(), 0);
    // The left button does nothing; the right one applies the rule and opens
    // the menu, which we close as soon as it shows.
    w.List1_MouseDown(Qt::LeftButton, {});
    // Remove is still enabled although the list is empty, which shows that the state is worked out
    // when the menu is about to open and not when the list is filled.
    QVERIFY(w.mnuRemove->isEnabled());
    // Has to be queued before the right click: the menu runs its own event loop inside that call,
    // and the zero timer fires there. Queued afterwards, it would come too late and the test would
    // hang on the open menu.
    QTimer::singleShot(0, w.mnuList, [&] { w.mnuList->close(); });
    w.List1_MouseDown(Qt::RightButton, QPoint(10, 10));
    QVERIFY(!w.mnuRemove->isEnabled());
    QVERIFY(w.mnuAdd->isEnabled());
    QVERIFY(w.mnuSearchForBeginning->isEnabled());
}

void TestMainWindow::menuKeyOpensThePopUpMenus_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("menu"); // the menu expected, by object name
    QTest::newRow("list, menu key") << "list" << int(Qt::Key_Menu) << 0 << "mnuList";
    QTest::newRow("list, Shift+F10")
        << "list" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "mnuList";
    QTest::newRow("view, menu key") << "view" << int(Qt::Key_Menu) << 0 << "mnuDummy";
    QTest::newRow("view, Shift+F10")
        << "view" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "mnuDummy";
    // The empty name stands for no menu: shown stays empty if no pop-up is active when the timer
    // runs.
    QTest::newRow("F10 alone opens nothing") << "list" << int(Qt::Key_F10) << 0 << "";
}

// Keyboard users reach the pop-up menus, with the rules of the right click.
void TestMainWindow::menuKeyOpensThePopUpMenus() {
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, menu);
    MainWindowFixture f;
    frmMain& w = f.Create();
    // Marks the first activation as done, so that showing the window doesn't open the tips, which
    // would take the focus from the list or the view.
    w.activatedOnce = true;
    w.Form_Load();
    // The hint text from Form_Load is cleared so that the rule for an empty view applies and Print
    // must be off. The text is compared again at the end, to show that the key itself put nothing
    // into the view.
    w.txtMain->SetText(QString());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The cast gives both branches a common type; the list and the view are of different classes,
    // and the conditional operator can't pick QWidget* by itself.
    QWidget* target = where == QLatin1String("list") ? static_cast<QWidget*>(w.List1) : w.txtMain;
    target->setFocus();

    QString shown;
    // Runs inside the menu's own event loop, while keyClick is still waiting, and there notes the
    // menu's name and closes it. That is why shown can be compared directly after the key press.
    QTimer::singleShot(0, &w, [&shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = popup->objectName();
            popup->close();
        }
    });
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(shown, menu);
    if (menu == QLatin1String("mnuList"))
        QVERIFY(!w.mnuRemove->isEnabled()); // the list is empty
    if (menu == QLatin1String("mnuDummy"))
        QVERIFY(!w.mnuPrint->isEnabled()); // the view is empty
    QCOMPARE(w.txtMain->Text(), QString());
}

// A button takes the hover colour when the mouse moves over it, and the colours go back when a
// move reaches the window's own surface. Going from one button to the other resets nothing: after
// the move to cmdEnd, cmdOpen still has its hover colour.
void TestMainWindow::hoverColours() {
    MainWindowFixture f;
    frmMain& w = f.Create();
    w.show();
    const QColor face = frmMain::ButtonFaceColor();
    QCOMPARE(ButtonColor(w.cmdOpen), face);
    MoveMouse(w.cmdOpen, {5, 5});
    QCOMPARE(ButtonColor(w.cmdOpen), frmMain::HoverColor());
    MoveMouse(w.cmdEnd, {5, 5});
    QCOMPARE(ButtonColor(w.cmdEnd), frmMain::HoverColor());
    // Over the label: the colours stay.
    MoveMouse(&w, w.Label1->geometry().center());
    QCOMPARE(ButtonColor(w.cmdOpen), frmMain::HoverColor());
    // Over the bare surface (between the list and the separator): reset.
    const QPoint bare(w.List1->geometry().right() + 3, w.height() - 2);
    // Makes sure that the point chosen is over no child. The list ends at x 184, so the point is
    // at x 187 and y 458, left of the view that begins at x 200. If the layout changes, this line
    // fails first and explains the failure.
    QVERIFY(!w.childAt(bare));
    MoveMouse(&w, bare);
    QCOMPARE(ButtonColor(w.cmdOpen), face);
    QCOMPARE(ButtonColor(w.cmdEnd), face);
    // The separator line is part of the surface.
    MoveMouse(w.cmdOpen, {5, 5});
    const QPoint onLine = w.Line1->geometry().center();
    // The line must not count as a child under the mouse, or moves over it would go to the line
    // and the window couldn't reset the colours.
    QVERIFY(!w.childAt(onLine));
    MoveMouse(&w, onLine);
    QCOMPARE(ButtonColor(w.cmdOpen), face);
}

void TestMainWindow::fixedSize() {
    MainWindowFixture f;
    frmMain& w = f.Create();
    w.show();
    QCOMPARE(w.size(), QSize(592, 460));
    // Checked twice because the first size could be just a starting value; the request for 800 by
    // 700 has to leave the window at 592 by 460.
    w.resize(800, 700);
    QCOMPARE(w.size(), QSize(592, 460));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(w.List1->geometry(), QRect(0, 0, 185, 459));
    QCOMPARE(w.txtMain->geometry(), QRect(200, 56, 393, 401));
    QCOMPARE(w.cmdOpen->geometry(), QRect(408, 8, 81, 41));
    QCOMPARE(w.cmdEnd->geometry(), QRect(504, 8, 81, 41));
}

void TestMainWindow::returnAndDoubleClickOpen() {
    MainWindowFixture f;
    f.folder.writeFile("Data/first.txt", "one\r\n");
    f.folder.writeFile("Data/second.txt", "two\r\n");
    frmMain& w = f.Create();
    w.show();
    w.Form_Load();
    w.Records().Select(0);
    w.List1->setFocus();
    // Return in the list opens the selected record. Since Return elsewhere presses the default
    // button, a key handled by both would open the record twice, which the count of sounds below
    // would reveal.
    QTest::keyClick(w.List1, Qt::Key_Return);
    QCOMPARE(w.txtMain->Text(), QStringLiteral("one"));
    QCOMPARE(w.Document().OpenedFile(), f.folder.dataPath() + "/first.txt");
    // Exactly one open per press: one click sound.
    QCOMPARE(f.player.played.size(), 1);

    // visualRect gives the row's place in the viewport's coordinates, so the double click has to
    // go to the viewport and not to the list widget around it.
    const QRect second = w.List1->visualRect(w.List1->model()->index(1, 0));
    QTest::mouseDClick(w.List1->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(w.txtMain->Text(), QStringLiteral("two"));
    // Return with the focus elsewhere than the view is the default button.
    w.Records().Select(0);
    w.cmdOpen->setFocus();
    QTest::keyClick(&w, Qt::Key_Return);
    QCOMPARE(w.txtMain->Text(), QStringLiteral("one"));
}

// The column asked holds the one question expected, or nothing if no box may appear. removed says
// that a Yes deletes the file, and ended that the window closes even though the answer is No.
void TestMainWindow::deleteAndCtrlQ_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("inList");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("ended");
    const QString remove = QStringLiteral("Really delete recordset \"second\"?");
    const QString save = QStringLiteral("Do you want to save changes?");
    QTest::newRow("Delete in the list removes, with Remove's question")
        << int(Qt::Key_Delete) << int(Qt::NoModifier) << true << remove << true << false;
    QTest::newRow("Shift+Delete in the list is no Remove")
        << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << true << "" << false << false;
    QTest::newRow("Delete in the view edits the text")
        << int(Qt::Key_Delete) << int(Qt::NoModifier) << false << "" << false << false;
    QTest::newRow("Ctrl+Q in the list takes the exit path, with its question")
        << int(Qt::Key_Q) << int(Qt::ControlModifier) << true << save << false << true;
    QTest::newRow("Ctrl+Q in the view too")
        << int(Qt::Key_Q) << int(Qt::ControlModifier) << false << save << false << true;
}

void TestMainWindow::deleteAndCtrlQ() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, inList);
    QFETCH(QString, asked);
    QFETCH(bool, removed);
    QFETCH(bool, ended);
    MainWindowFixture f;
    f.folder.writeFile("Data/first.txt", "one\r\n");
    f.folder.writeFile("Data/second.txt", "two\r\n");
    frmMain& w = f.Create();
    QVERIFY(f.ShowActive());
    w.Form_Load();
    // The first record open and edited, the second selected.
    w.Records().Select(0);
    w.cmdOpen->click();
    w.txtMain->setFocus();
    QTest::keyClicks(w.txtMain, QStringLiteral("x"));
    // Without an unsaved change Ctrl+Q would have no question to ask, and its rows would fail for
    // the wrong reason.
    QVERIFY(w.Document().IsModified());
    w.Records().Select(1);
    // Drops whatever was asked during the setup, so that the counts below belong to the key under
    // test.
    f.dialogs.asked.clear();
    // No to Remove's question keeps the file; No to the save question gives up the change and lets
    // the window close. The same answers therefore serve the Delete rows and the Ctrl+Q rows.
    f.dialogs.messageAnswers = {MsgResult::No, MsgResult::No};
    QWidget* target = inList ? static_cast<QWidget*>(w.List1) : w.txtMain;
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The empty case is handled apart because first() needs an entry. Comparing the text before
    // the count makes a wrong question show up by its wording.
    QCOMPARE(f.dialogs.asked.isEmpty() ? QString() : f.dialogs.asked.first().text, asked);
    QCOMPARE(f.dialogs.asked.size(), asked.isEmpty() ? 0 : 1);
    f.dialogs.asked.clear();
    // Assigning replaces any answer left over from the first round, so the next question gets Yes.
    // The rows with removed set then press the same key a second time.
    f.dialogs.messageAnswers = {MsgResult::Yes};
    if (removed) {
        // Answered No, nothing went; answered Yes, the selected record goes.
        QVERIFY(QFileInfo::exists(f.folder.dataPath() + "/second.txt"));
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!QFileInfo::exists(f.folder.dataPath() + "/second.txt"));
    } else {
        QVERIFY(QFileInfo::exists(f.folder.dataPath() + "/second.txt"));
    }
    QCOMPARE(!w.isVisible(), ended);
}

void TestMainWindow::f1OpensTheUserGuide_data() {
    QTest::addColumn<bool>("pageExists");
    QTest::addColumn<bool>("browserStarts");
    QTest::addColumn<bool>("inList");
    QTest::addColumn<QString>("message");
    QTest::newRow("the build tree's page, from the list") << true << true << true << "";
    QTest::newRow("the build tree's page, from the view") << true << true << false << "";
    QTest::newRow("no browser") << true << false << true
                                << "An error occured while opening your default browser.";
    QTest::newRow("no page") << false << true << true
                             << "The page on using Notelode is not installed:\n";
}

void TestMainWindow::f1OpensTheUserGuide() {
    QFETCH(bool, pageExists);
    QFETCH(bool, browserStarts);
    QFETCH(bool, inList);
    QFETCH(QString, message);
    // The page the build writes beside the executable, from README.md.
    const QString built = QStringLiteral(NOTELODE_BUILT_USER_GUIDE);
    // Checks the built page itself first, with the heading's id that links rely on, so a page
    // missing from the build fails here and isn't mistaken for a fault in the F1 key.
    QFile page(built);
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(built));
    QVERIFY(page.readAll().contains("<h2 id=\"using-notelode\">Using Notelode</h2>"));
    MainWindowFixture f;
    f.browser.succeed = browserStarts;
    frmMain& w = f.Create();
    w.activatedOnce = true;
    // For the row without a page the path points into a folder that the test doesn't create, so
    // the window finds nothing there although the built page exists.
    w.userGuidePage = pageExists ? built : f.folder.path() + QStringLiteral("/none/using.html");
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Form_Load();
    QWidget* target = inList ? static_cast<QWidget*>(w.List1) : w.txtMain;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F1);
    // The address is expected whenever the page exists, also in the row where the browser fails to
    // start: the attempt is recorded, then the error box follows. Without a page the browser must
    // not be asked at all.
    const QList<QUrl> asked =
        pageExists ? QList<QUrl>{QUrl(QStringLiteral("file://") + built)} : QList<QUrl>{};
    QCOMPARE(f.browser.opened, asked);
    if (message.isEmpty()) {
        QVERIFY(f.dialogs.asked.isEmpty());
    } else {
        QCOMPARE(f.dialogs.asked.size(), 1);
        QVERIFY2(f.dialogs.asked.first().text.startsWith(message),
                 qPrintable(f.dialogs.asked.first().text));
        if (!pageExists)
            QVERIFY(f.dialogs.asked.first().text.endsWith(w.userGuidePage));
    }
    QVERIFY(!w.Document().IsModified());
}

// With no page beside the executable the result is the installed path, even though no file was
// written there; that is how F1 can name the place in its message. From usr/bin the path goes up
// one level and into share/doc.
void TestMainWindow::userGuidePageBesideOrInstalled() {
    TestProgramFolder folder;
    const QString program = folder.path() + QStringLiteral("/usr/bin");
    QVERIFY(QDir().mkpath(program));
    // Installed: the doc folder, relative to the executable's folder.
    QCOMPARE(UserGuidePage(program),
             folder.path() + QStringLiteral("/usr/share/doc/notelode/using.html"));
    // The build tree, or a copy with the page beside the executable.
    folder.writeFile(QStringLiteral("usr/bin/using.html"), "<html></html>");
    QCOMPARE(UserGuidePage(program), program + QStringLiteral("/using.html"));
}

void TestMainWindow::zoomKeepsColoursAndTheCaretsLine_data() {
    QTest::addColumn<bool>("wraps");
    QTest::addColumn<bool>("lazy");
    QTest::addColumn<int>("pageLines"); // of 2000 and more, the colours are the view's alone
    QTest::newRow("unwrapped") << false << false << 400;
    QTest::newRow("wrapped") << true << false << 400;
    QTest::newRow("the program's own layout, wrapped") << true << true << 400;
    QTest::newRow("colours in the view, unwrapped") << false << true << 2000;
    QTest::newRow("colours in the view, wrapped") << true << true << 2000;
}

void TestMainWindow::zoomKeepsColoursAndTheCaretsLine() {
    QFETCH(bool, wraps);
    QFETCH(bool, lazy);
    QFETCH(int, pageLines);
    MainWindowFixture f;
    QByteArray page;
    for (int i = 0; i < pageLines; ++i)
        page += "<p class=\"c\">line " + QByteArray::number(i) + " <!-- note --> " +
                QByteArray(i % 7 == 0 ? 5000 : 20, 'x') + "</p>\r\n";
    f.folder.writeFile("Data/page.html", page);
    frmMain& w = f.Create();
    QVERIFY(f.ShowActive());
    w.Form_Load();
    // Has to be set before the record is opened, because the way of loading decides which layout
    // the document gets; the check after FinishLoading confirms it.
    if (lazy)
        w.Document().SetBackgroundLoad({1024, 512});
    w.Records().Select(0);
    w.cmdOpen->click();
    w.txtMain->FinishLoading();
    QCOMPARE(IsLazyLayout(w.txtMain->document()->documentLayout()), lazy);
    if (wraps)
        w.mnuBreaks->trigger();
    w.mnuHTML->trigger();
    // From the threshold on, the colours are kept in ViewFormats; below it none exists. The
    // comparison after this one checks that the row's page really lies on the side of the
    // threshold its name promises.
    QCOMPARE(ViewFormats::Find(*w.txtMain->document()) != nullptr,
             w.txtMain->document()->characterCount() >= HtmlHighlighter::kViewFormatsFrom);
    QCOMPARE(w.txtMain->document()->characterCount() >= HtmlHighlighter::kViewFormatsFrom,
             pageLines >= 2000);
    // The colours before zooming, against which the later dumps are compared. The check that
    // follows rules out an empty dump, with which those comparisons would prove nothing.
    const QString colours = FormatRunsDump(*w.txtMain->document());
    QVERIFY(colours.contains(QLatin1Char('\n')));
    QVERIFY(!w.Document().IsModified());
    // Three characters into line 300, however the lines share blocks.
    const QString lines = w.txtMain->Text();
    // Each round jumps past one line end, so 300 rounds stop at the start of the line numbered
    // 300, counted from 0. The page has at least 400 lines, so indexOf finds a line end each time.
    // Adding 3 puts the caret after "<p ".
    qsizetype line300 = 0;
    for (int i = 0; i < 300; ++i)
        line300 = lines.indexOf(QStringLiteral("\r\n"), line300) + 2;
    w.txtMain->SetSelStart(line300 + 3);
    // Read back from the cursor because the two counts differ: Text() has two characters for a
    // line end, while the document's positions follow its own blocks.
    const int caretAt = w.txtMain->textCursor().position();
    w.txtMain->ensureCursorVisible();
    const qreal heightBefore = w.txtMain->document()->documentLayout()->documentSize().height();
    const QString text = w.txtMain->Text();
    // Changing formats through a cursor would add undo steps, so an unchanged number shows that
    // zooming went round the undo history.
    const int undoSteps = w.txtMain->document()->availableUndoSteps();

    w.txtMain->setFocus();
    // Keys as the window system gives them, shortcuts first.
    QWindow* window = w.windowHandle();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    // The steps seen here are 100, 110, 125 and 150: three presses reach 150, one back gives 125,
    // Ctrl+0 returns to 100, and one wheel notch of 120 goes up to 110.
    QCOMPARE(w.txtMain->Zoom(), 150);
    QCOMPARE(f.settings->GetSetting("Options", "Zoom", ""), QStringLiteral("150"));
    // The same text in the same colours, larger, with the caret where it was
    // and in view; zooming is no edit.
    QCOMPARE(FormatRunsDump(*w.txtMain->document()), colours);
    QCOMPARE(w.txtMain->Text(), text);
    QCOMPARE(w.txtMain->document()->availableUndoSteps(), undoSteps);
    QCOMPARE(w.txtMain->textCursor().position(), caretAt);
    // At 150 percent the height should grow about 1.5 times, and more if wrapped lines break more
    // often; 1.3 leaves room for the rounding of font sizes.
    QVERIFY(w.txtMain->document()->documentLayout()->documentSize().height() > heightBefore * 1.3);
    // Lets waiting layout and scrolling work finish before the caret's rectangle is compared with
    // the visible area.
    QApplication::processEvents();
    QVERIFY(w.txtMain->viewport()->rect().contains(w.txtMain->cursorRect()));

    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(w.txtMain->Zoom(), 125);
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(w.txtMain->Zoom(), 100);
    QWheelEvent wheel(QPointF(5, 5), w.txtMain->viewport()->mapToGlobal(QPointF(5, 5)), {},
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.txtMain->viewport(), &wheel);
    QCOMPARE(w.txtMain->Zoom(), 110);
    QCOMPARE(FormatRunsDump(*w.txtMain->document()), colours);
    QCOMPARE(w.txtMain->document()->availableUndoSteps(), undoSteps);
    // Wrapped the other way and back, the lines keep their colours too.
    for (int i = 0; i < 2; ++i) {
        w.mnuBreaks->trigger();
        QApplication::processEvents();
        QCOMPARE(FormatRunsDump(*w.txtMain->document()), colours);
    }

    // The next start takes the zoom from the settings.
    MainWindowFixture again;
    // Saved before the window is created, as at a real start. The fixture is a new one with its
    // own settings, so the zoom saved above doesn't reach it.
    again.settings->SaveSetting("Options", "Zoom", "200");
    frmMain& second = again.Create();
    second.Form_Load();
    QCOMPARE(second.txtMain->Zoom(), 200);
}

void TestMainWindow::quickSecondClickActsOnTheEntryUnderThePointer_data() {
    QTest::addColumn<QString>("between");
    QTest::newRow("nothing between: a plain double click") << "";
    QTest::newRow("a key moved the selection away") << "key";
    QTest::newRow("a search selected another entry") << "search";
    QTest::newRow("the refresh tick rebuilt the list") << "tick";
}

// The window system folds a press that follows the last one on the same
// spot within the double-click time into a double click, and the list then
// never sees that press. A person who clicks an entry, moves the selection
// (a key, a search hit) and clicks the entry again soon after gets a double
// click on it: it must select and open that entry, not the one selected.
void TestMainWindow::quickSecondClickActsOnTheEntryUnderThePointer() {
    QFETCH(QString, between);
    MainWindowFixture f;
    f.folder.writeFile("Data/first.txt", "one\r\n");
    f.folder.writeFile("Data/second.txt", "two\r\n");
    f.folder.writeFile("Data/third.txt", "three\r\n");
    frmMain& w = f.Create();
    w.activatedOnce = true; // no tips window over the list
    w.Form_Load();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Taken once and used for both clicks: the second must hit the same spot to count as a double
    // click, even if the list has changed in between.
    const QRect entry = w.List1->visualRect(w.List1->model()->index(0, 0));
    const QPoint at = w.List1->viewport()->mapTo(&w, entry.center());

    // Through the window, as the window system delivers clicks: only there
    // are two presses folded into a double click.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(w.Records().SelectedIndex(), 0);
    if (between == QLatin1String("key")) {
        QTest::keyClick(w.List1, Qt::Key_Down);
        QCOMPARE(w.Records().SelectedIndex(), 1);
    } else if (between == QLatin1String("search")) {
        w.Records().Select(2);
    } else if (between == QLatin1String("tick")) {
        // In order the names are now first, fourth, second, third, so "first" stays in row 0 under
        // the pointer. The new file makes the tick rebuild the list, which clears the selection
        // (-1), unlike a tick with the folder missing.
        f.folder.writeFile("Data/fourth.txt", "four\r\n");
        w.tmrCheck_Timer();
        QCOMPARE(w.Records().SelectedIndex(), -1);
    }
    // The test clock steps past the double-click time after each click; the
    // second click comes within it, as a quick hand's would.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at);

    QCOMPARE(w.Records().SelectedIndex(), 0);
    QCOMPARE(w.Document().OpenedFile(), f.folder.dataPath() + "/first.txt");
    QCOMPARE(w.txtMain->Text(), QStringLiteral("one"));
}

void TestMainWindow::htmlEntryColoursTheRecord() {
    MainWindowFixture f;
    const QString page = f.folder.writeFile("Data/page.html", "<p class=x>hi</p>\r\n");
    frmMain& w = f.Create();
    // Opened straight through the document, without filling the list, so the colouring is tested
    // apart from the record list.
    w.Document().Open(page);
    w.mnuHTML->trigger();
    // The first two numbers of a row are start and length, the third field the colour. In "<p
    // class=x>hi</p>" the p at 1 is 0000FF, "class" at 3 to 7 is FF00FF and the x at 9 is FF0000.
    // The run of 3 at 11 is "hi" plus the next "<", and the last run ends at 17, the length of the
    // text.
    QCOMPARE(FormatRunsDump(*w.txtMain->document()), QStringLiteral("0 1 - - -\n"
                                                                    "1 1 0000FF 1 0\n"
                                                                    "2 1 - - -\n"
                                                                    "3 5 FF00FF 0 0\n"
                                                                    "8 1 000000 - -\n"
                                                                    "9 1 FF0000 0 0\n"
                                                                    "10 1 - - -\n"
                                                                    "11 3 000000 0 0\n"
                                                                    "14 2 0000FF 1 0\n"
                                                                    "16 1 - - -\n"));
    QCOMPARE(w.txtMain->Text(), QStringLiteral("<p class=x>hi</p>"));
    QVERIFY(!w.Document().IsModified());
    QVERIFY(f.dialogs.asked.isEmpty());
}

void TestMainWindow::tabOrderAndAccessibleNames() {
    MainWindowFixture f;
    frmMain& w = f.Create();
    // The focus chain also holds widgets that Tab skips, so these are passed over by their focus
    // policy. The chain is a ring, so the search ends at the latest when it comes back to a widget
    // that takes Tab.
    auto nextTabStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    QCOMPARE(nextTabStop(w.List1), static_cast<QWidget*>(w.txtMain));
    QCOMPARE(nextTabStop(w.txtMain), static_cast<QWidget*>(w.cmdOpen));
    QCOMPARE(nextTabStop(w.cmdOpen), static_cast<QWidget*>(w.cmdEnd));
    // Direct children are enough: deeper ones are inner parts of the list and the view, such as
    // viewports and scroll bars. A control added to the window later needs an accessible name or
    // this fails.
    for (QWidget* c : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
}

void TestMainWindow::splashShowsVersionAndHandsOver() {
    MainWindowFixture f;
    f.folder.writeFile("Data/a.txt", "a");
    // The hand-over activates the main window, whose first activation opens
    // the tips; they are off here, so no modal window waits for an answer.
    f.settings->SaveSetting(QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                            QStringLiteral("0"));
    frmMain& w = f.Create();
    // QPointer turns null when the splash is deleted, which is how the end of the test can see
    // that the splash has gone without touching a dead object.
    QPointer<frmSplash> splash = new frmSplash(w);
    QCOMPARE(splash->lblVersion->text(), QStringLiteral("Version 1.0.0"));
    // Also loads the main window: Form_Load isn't called on w in this test, yet its record is
    // there afterwards.
    splash->Form_Load();
    QCOMPARE(splash->lblVersion->text(), QStringLiteral("Version 1.0.5"));
    QCOMPARE(splash->lblProductName->text(), QStringLiteral("Notelode"));
    QCOMPARE(splash->lblPlatform->text(), QStringLiteral("Windows 98-XP"));
    // The main window was loaded, hidden.
    QCOMPARE(w.Records().Count(), 1);
    QVERIFY(!w.isVisible());
    splash->show();
    QVERIFY(splash->Timer1->isActive());
    QCOMPARE(splash->Timer1->interval(), 5000);
    // Stands in for the five seconds of the timer. The handler shows the main window and starts
    // its refresh timer, which refreshTickSurvivesAMissingFolder expects to be still at rest after
    // loading alone.
    splash->Timer1_Timer();
    QVERIFY(w.isVisible());
    QVERIFY(w.tmrCheck->isActive());
    QTRY_VERIFY(splash.isNull()); // closed and deleted
}

// The .moc include has to stay below the class: a Q_OBJECT class defined in a .cpp file gets its
// generated code from there, and that code needs the full class definition.
NOTELODE_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
