/*
 * Drives the tips window and the about window as real widgets and checks their layout, texts,
 * stored settings and reactions to mouse and keys. Each test builds a fresh fixture, so no
 * setting, dialog or click count carries over to the next. The usual path is to build the window,
 * call Form_Load to fill it, show it, wait until it is exposed and then send input. Form_Load does
 * not show the tips window but returns whether it should open. Scripted dialogs and a scripted
 * browser record what the about window asks for, so nothing outside the test is started.
 */
#include "assist/frm_about.h"
#include "assist/frm_tip.h"
#include "platform/settings_store.h"
#include "platform/twips.h"
#include "product.h"
#include "support/main_window_fixture.h"

#include <QPainter>
#include <QSet>
#include <QTest>

namespace {

// Section and key must match what the tips window uses. With another name Stored would answer
// "absent" whatever the window wrote.
const QString kSection = QStringLiteral("Options");
const QString kKey = QStringLiteral("Show Tips at Startup");

// A tips window over a program folder of its own and a settings file that
// starts without the key.
struct TipFixture {
    // The order of these members matters: the settings file lies in the folder, and the window is
    // built from both. Destruction runs the other way, so the window goes first.
    TestProgramFolder folder;
    std::unique_ptr<QtSettingsStore> settings =
        QtSettingsStore::FromFile(folder.path() + QStringLiteral("/settings.ini"));
    frmTip tip{*settings, folder.data()};

    // The default is a word the window does not store, which tells a key that was never written
    // from one holding 0.
    QString Stored() const {
        return settings->GetSetting(kSection, kKey, QStringLiteral("absent"));
    }
};

struct AboutFixture {
    ScriptedDialogs dialogs;
    ScriptedBrowser browser;
    // Counts the calls of the callback given to the window. The callback keeps a pointer to this
    // fixture, so a fixture must not be copied or moved.
    int clicks = 0;
    frmAbout about{dialogs, browser, [this] { ++clicks; }};
};

QColor TextColor(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

} // namespace

class TestAssistWindows : public QObject {
    Q_OBJECT
private slots:
    void tipLayout();
    void tipLoadFollowsSetting_data();
    void tipLoadFollowsSetting();
    void tipCheckBoxStoresAtOnce();
    void tipsFromFile_data();
    void tipsFromFile();
    void tipKeysClose_data();
    void tipKeysClose();

    void aboutLayout();
    void aboutLoadFillsLabels();
    void aboutOkClicksAndCloses_data();
    void aboutOkClicksAndCloses();
    void aboutHoverEffects();
    void aboutLinkOpensHomePage_data();
    void aboutLinkOpensHomePage();
};

// Looks at the window as constructed, before Form_Load. Sizes are given in twips and go through
// the shared conversion, so no pixel numbers are fixed here.
void TestAssistWindows::tipLayout() {
    TipFixture f;
    frmTip& t = f.tip;
    QCOMPARE(t.windowTitle(), QStringLiteral("Tips"));
    QCOMPARE(t.size(), QSize(Twips(5415), Twips(3285)));
    QCOMPARE(t.pos(), QPoint(Twips(2370), Twips(2400)));
    // The mask holds both flags, so either button alone would fail the check.
    QVERIFY(!(t.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(t.Picture1->geometry(), TwipsRect(120, 120, 3735, 2715));
    QCOMPARE(t.Picture1->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(t.Picture1->autoFillBackground());
    QVERIFY(!t.Picture1->pixmap().isNull());
    QCOMPARE(t.Label1->parentWidget(), t.Picture1);
    QCOMPARE(t.lblTipText->parentWidget(), t.Picture1);
    QCOMPARE(t.Label1->text(), QStringLiteral("Did you know..."));
    // Only the sizes of the two labels are compared; their places inside the picture are left
    // open.
    QCOMPARE(t.Label1->size(), TwipsRect(0, 0, 2655, 255).size());
    QCOMPARE(t.lblTipText->size(), TwipsRect(0, 0, 3255, 1635).size());
    QCOMPARE(t.lblTipText->text(), QString());
    // QLabel's default guesses whether a text is markup. Plain text is what lets a tip such as
    // <b>bold</b> appear as written.
    QCOMPARE(t.lblTipText->textFormat(), Qt::PlainText);
    QCOMPARE(t.cmdOK->text(), QStringLiteral("OK"));
    QCOMPARE(t.cmdOK->geometry(), TwipsRect(4080, 120, 1215, 375));
    QVERIFY(t.cmdOK->isDefault());
    QCOMPARE(t.cmdNextTip->text(), QStringLiteral("&Next Tip"));
    QCOMPARE(t.cmdNextTip->geometry(), TwipsRect(4080, 600, 1215, 375));
    QCOMPARE(t.chkLoadTipsAtStartup->text(), QStringLiteral("Show &Tips at Startup"));
    QCOMPARE(t.chkLoadTipsAtStartup->geometry(), TwipsRect(120, 2940, 2415, 315));
    QVERIFY(!t.chkLoadTipsAtStartup->isChecked());
    // Creating the window stores nothing.
    QCOMPARE(f.Stored(), QStringLiteral("absent"));
}

// A window that shows always leaves 1 behind, whatever text counted as on before. One that stays
// closed leaves the stored text as it was.
void TestAssistWindows::tipLoadFollowsSetting_data() {
    QTest::addColumn<QString>("stored"); // empty: never stored
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("first start") << QString() << false << true << "1";
    QTest::newRow("on") << "1" << false << true << "1";
    QTest::newRow("off: closes itself, keeps 0") << "0" << false << false << "0";
    // An explicit request beats a stored 0 and also switches the tips on for later starts.
    QTest::newRow("off but asked for: switches on") << "0" << true << true << "1";
    QTest::newRow("2 counts as on") << "2" << false << true << "1";
    // 0.5 rounds to 0 and so counts as off, and the text is kept rather than tidied to 0.
    QTest::newRow("one half rounds to off") << "0.5" << false << false << "0.5";
    QTest::newRow("no number counts as on") << "yes" << false << true << "1";
}

void TestAssistWindows::tipLoadFollowsSetting() {
    QFETCH(QString, stored);
    QFETCH(bool, requested);
    QFETCH(bool, shows);
    QFETCH(QString, storedAfter);
    TipFixture f;
    f.folder.writeFile(QStringLiteral("Data/Prog/TIPOFDAY.TXT"), "A tip\r\n");
    // Skipping the save keeps the key missing, which is the first start; saving an empty text
    // would be a different case.
    if (!stored.isEmpty())
        f.settings->SaveSetting(kSection, kKey, stored);
    QCOMPARE(f.tip.Form_Load(requested), shows);
    QCOMPARE(f.tip.chkLoadTipsAtStartup->isChecked(), shows);
    // When the tips are off, no tip is put into the label even though the file has one.
    QCOMPARE(f.tip.lblTipText->text(), shows ? QStringLiteral("A tip") : QString());
    QCOMPARE(f.Stored(), storedAfter);
    // Form_Load only answers whether to show the window; showing it is left to the caller.
    QVERIFY(!f.tip.isVisible());
}

// Follows the stored value through three clicks, reading it while the window is still open, so a
// window that saved only on closing would fail.
void TestAssistWindows::tipCheckBoxStoresAtOnce() {
    TipFixture f;
    f.settings->SaveSetting(kSection, kKey, QStringLiteral("0"));
    QVERIFY(f.tip.Form_Load(true));
    // Loading on request has already turned the stored 0 into 1, so the first click below switches
    // off.
    QCOMPARE(f.Stored(), QStringLiteral("1"));
    f.tip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.tip));
    QTest::mouseClick(f.tip.chkLoadTipsAtStartup, Qt::LeftButton);
    QVERIFY(!f.tip.chkLoadTipsAtStartup->isChecked());
    QCOMPARE(f.Stored(), QStringLiteral("0"));
    QTest::mouseClick(f.tip.chkLoadTipsAtStartup, Qt::LeftButton);
    QCOMPARE(f.Stored(), QStringLiteral("1"));
    // The third click leaves the box off, so the check after OK would notice if closing wrote 1
    // again.
    QTest::mouseClick(f.tip.chkLoadTipsAtStartup, Qt::LeftButton);
    // Closing keeps what the box stored.
    f.tip.cmdOK->click();
    QCOMPARE(f.Stored(), QStringLiteral("0"));
}

// The list of tips and the texts on the label are separate columns because a missing file gives an
// empty list and yet a message on the label.
void TestAssistWindows::tipsFromFile_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tips");  // tipList after loading
    QTest::addColumn<QStringList>("shown"); // every text the label may show
    const QString notFound = QStringLiteral("File TIPOFDAY.TXT not found!");
    QTest::newRow("missing file") << false << QByteArray() << QStringList{}
                                  << QStringList{notFound};
    // An empty file is not a missing one: the list is just as empty, but the label stays blank
    // instead of naming the file.
    QTest::newRow("empty file") << true << QByteArray() << QStringList{} << QStringList{""};
    QTest::newRow("one tip") << true << QByteArray("Only tip\r\n") << QStringList{"Only tip"}
                             << QStringList{"Only tip"};
    QTest::newRow("two tips alternate")
        << true << QByteArray("First\r\nSecond\r\n") << QStringList{"First", "Second"}
        << QStringList{"First", "Second"};
    // The leading line end makes an empty first tip, which has to take part in the draw like any
    // other.
    QTest::newRow("an empty tip can be drawn")
        << true << QByteArray("\r\nText\r\n") << QStringList{"", "Text"} << QStringList{"", "Text"};
    QTest::newRow("lf-only file is one tip")
        << true << QByteArray("a\nb\n") << QStringList{"a\nb\n"} << QStringList{"a\nb\n"};
    QTest::newRow("markup is shown as written")
        << true << QByteArray("<b>bold</b>") << QStringList{"<b>bold</b>"}
        << QStringList{"<b>bold</b>"};
}

void TestAssistWindows::tipsFromFile() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    QFETCH(QStringList, shown);
    TipFixture f;
    if (exists)
        f.folder.writeFile(QStringLiteral("Data/Prog/TIPOFDAY.TXT"), bytes);
    // Loading twice, as a second opening would, must not double the list.
    QVERIFY(f.tip.Form_Load(false));
    QVERIFY(f.tip.Form_Load(false));
    QCOMPARE(f.tip.Tips(), tips);
    // The result tells whether the file was there, not whether it held tips, so the empty file row
    // expects true.
    QCOMPARE(f.tip.LoadTips(f.tip.TipsFilePath()), exists);
    // An empty path must fail, even in the rows where the tips file exists.
    QVERIFY(!f.tip.LoadTips(QString()));
    // Loads once more so that the clicks below start from the file's own list, whatever the failed
    // call left behind.
    QVERIFY(f.tip.Form_Load(false));

    QSet<QString> seen;
    QString previous = f.tip.lblTipText->text();
    seen.insert(previous);
    for (int i = 0; i < 40; ++i) {
        QTest::mouseClick(f.tip.cmdNextTip, Qt::LeftButton);
        const QString now = f.tip.lblTipText->text();
        // A repeat is wrong only when there is something else to show. A single tip or the message
        // for a missing file comes back on every click.
        if (shown.size() > 1)
            QVERIFY2(now != previous, "Next Tip showed the same tip again");
        seen.insert(now);
        previous = now;
    }
    // Comparing sets works both ways: each expected text turned up, and no other did. With two
    // tips the ban on repeats brings both within the first click.
    QCOMPARE(seen, QSet<QString>(shown.begin(), shown.end()));
}

void TestAssistWindows::tipKeysClose_data() {
    QTest::addColumn<int>("key"); // 0: a click on OK
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

// The mouse click, Enter and Esc must end in the same state. Two tips are on file so that an
// accidental Next Tip would change the label.
void TestAssistWindows::tipKeysClose() {
    QFETCH(int, key);
    TipFixture f;
    f.folder.writeFile(QStringLiteral("Data/Prog/TIPOFDAY.TXT"), "One\r\nTwo\r\n");
    QVERIFY(f.tip.Form_Load(false));
    f.tip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.tip));
    const QString before = f.tip.lblTipText->text();
    if (key == 0)
        QTest::mouseClick(f.tip.cmdOK, Qt::LeftButton);
    else
        QTest::keyClick(f.tip.cmdOK, Qt::Key(key));
    QVERIFY(!f.tip.isVisible());
    // QDialog by itself ends with Rejected on Esc, so Accepted shows that the window treats the
    // key like OK.
    QCOMPARE(f.tip.result(), int(QDialog::Accepted));
    // The tip is unchanged, so no key reached the Next Tip button on the way.
    QCOMPARE(f.tip.lblTipText->text(), before);
}

void TestAssistWindows::aboutLayout() {
    AboutFixture f;
    frmAbout& a = f.about;
    QCOMPARE(a.windowTitle(), QStringLiteral("About Notelode ") + product::kAuthorCredit);
    QCOMPARE(a.size(), QSize(Twips(5730), Twips(3975)));
    QVERIFY(!(a.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(a.lblTitle->geometry(), TwipsRect(1050, 240, 3885, 480));
    QCOMPARE(a.lblVersion->geometry(), TwipsRect(1050, 780, 3885, 225));
    QCOMPARE(a.lblDescription->geometry(), TwipsRect(1050, 1125, 3885, 1650));
    QCOMPARE(a.Label2->geometry(), TwipsRect(1080, 3000, 1215, 255));
    QCOMPARE(a.Label2->text(), QStringLiteral("Homepage:"));
    QCOMPARE(a.lblHP->geometry(), TwipsRect(2400, 3000, 2655, 255));
    QCOMPARE(a.Label1->geometry(), TwipsRect(120, 3360, 3495, 495));
    QCOMPARE(a.cmdOK->geometry(), TwipsRect(4200, 3465, 1260, 345));
    QCOMPARE(a.cmdOK->text(), QStringLiteral("OK"));
    QVERIFY(a.cmdOK->isDefault());

    QCOMPARE(TextColor(a.lblTitle), QColor(Qt::black));
    QCOMPARE(TextColor(a.lblDescription), QColor(Qt::black));
    QCOMPARE(TextColor(a.Label1), QColor(0x80, 0x80, 0x80));
    QCOMPARE(TextColor(a.lblHP), QColor(0x00, 0x00, 0xFF));
    QVERIFY(a.lblHP->font().bold());
    QVERIFY(!a.lblHP->font().underline());
    // Tests only the horizontal bit, leaving the vertical alignment free.
    QVERIFY(a.lblHP->alignment() & Qt::AlignHCenter);
    QCOMPARE(a.lblHP->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(a.lblHP->text(), product::kHomePageText);
    QCOMPARE(a.Label1->text(), product::kCopyright);
    // The button starts in its normal face colour; the hover test relies on this as its resting
    // state.
    QCOMPARE(a.ButtonColor(), frmAbout::ButtonFaceColor());

    // The etched separator: a grey line with a white one just below it,
    // both reaching to the same right end.
    QCOMPARE(a.Line1[1]->geometry(),
             QRect(QPoint(Twips(90), Twips(3285)), QPoint(Twips(5654), Twips(3285))));
    QCOMPARE(a.Line1[0]->geometry(),
             QRect(QPoint(Twips(105), Twips(3300)), QPoint(Twips(5654), Twips(3300) + 1)));
    QCOMPARE(a.Line1[1]->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    QCOMPARE(a.Line1[0]->palette().color(QPalette::Window), QColor(Qt::white));
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    // Palette and geometry do not prove that a line is painted or uncovered, so the pixels are
    // read from a picture of the window. The sample column lies well inside both lines.
    const QImage shot = a.grab().toImage();
    QCOMPARE(shot.pixelColor(Twips(3000), Twips(3285)), QColor(0x80, 0x80, 0x80));
    QCOMPARE(shot.pixelColor(Twips(3000), Twips(3300)), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(Twips(3000), Twips(3300) + 1), QColor(Qt::white));
}

void TestAssistWindows::aboutLoadFillsLabels() {
    // The picture box shows the program's icon at its own size.
    QPixmap iconPicture(32, 32);
    // A plain red picture makes the icon easy to recognize from one pixel.
    iconPicture.fill(Qt::red);
    const QIcon before = QApplication::windowIcon();
    // The window picks up the application's icon while it is being built, so the icon is set
    // before the fixture exists. It is put back before the first check, because a failing check
    // leaves the function at once and the red icon would stay for later tests.
    QApplication::setWindowIcon(QIcon(iconPicture));
    AboutFixture f;
    QApplication::setWindowIcon(before);
    QCOMPARE(f.about.picIcon->pos(), QPoint(Twips(240), Twips(240)));
    QCOMPARE(f.about.picIcon->size(), QSize(32, 32));
    QCOMPARE(f.about.picIcon->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));

    // This text is there before Form_Load and must still be the first of the eight lines
    // afterwards.
    QCOMPARE(f.about.lblDescription->text(), QStringLiteral("Description"));
    f.about.Form_Load();
    QCOMPARE(f.about.lblVersion->text(), QStringLiteral("Version 1.0.5"));
    QCOMPARE(f.about.lblTitle->text(), QStringLiteral("Notelode"));
    const QStringList lines = f.about.lblDescription->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QStringLiteral("Description"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], product::kConceptCredit);
    QCOMPARE(lines[3], product::kProgrammingCredit);
    QCOMPARE(lines[4], product::kDesignCredit);
    QCOMPARE(lines[5], QString());
    QCOMPARE(lines[6], product::kBugReportRequest);
    QCOMPARE(lines[7], product::kContactMail);
    // The whole description stays readable, whatever the font, without
    // reaching into the link's line.
    QLabel* d = f.about.lblDescription;
    QCOMPARE(d->pos(), QPoint(Twips(1050), Twips(1125)));
    QVERIFY(d->height() >= Twips(1650));
    // The bottom of a QRect is its last row, so the description may touch the next label but not
    // overlap it.
    QVERIFY(d->geometry().bottom() < f.about.Label2->y());
    // The label must be as high as its wrapped text needs, or fill the room down to the link's
    // label if the text needs more than that.
    QVERIFY(d->height() >= std::min(d->heightForWidth(d->width()), f.about.Label2->y() - d->y()));
    // Filling the window must not run the click callback.
    QCOMPARE(f.clicks, 0);
}

// Enter and Esc must pass through the OK button and so run the callback once. Closing the window
// by its frame does not, which is why that row expects 0.
void TestAssistWindows::aboutOkClicksAndCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("clicks");
    QTest::newRow("OK") << "click" << 1;
    QTest::newRow("Enter") << "enter" << 1;
    QTest::newRow("Esc") << "esc" << 1;
    QTest::newRow("close box is silent") << "close" << 0;
}

void TestAssistWindows::aboutOkClicksAndCloses() {
    QFETCH(QString, how);
    QFETCH(int, clicks);
    AboutFixture f;
    f.about.Form_Load();
    f.about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.about));
    if (how == QLatin1String("click"))
        QTest::mouseClick(f.about.cmdOK, Qt::LeftButton);
    else if (how == QLatin1String("enter"))
        QTest::keyClick(f.about.cmdOK, Qt::Key_Return);
    else if (how == QLatin1String("esc"))
        QTest::keyClick(f.about.cmdOK, Qt::Key_Escape);
    else
        f.about.close();
    QVERIFY(!f.about.isVisible());
    QCOMPARE(f.clicks, clicks);
    QVERIFY(f.dialogs.asked.isEmpty());
}

// The two effects switch on separately but are reset together, and only by the window's own
// background. The order of the moves therefore matters: each step builds on the colours left by
// the one before.
void TestAssistWindows::aboutHoverEffects() {
    AboutFixture f;
    frmAbout& a = f.about;
    a.Form_Load();
    a.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    // Moves are sent to the native window, not to a widget, so that Qt itself decides which widget
    // is entered, as with a real mouse.
    QWindow* window = a.windowHandle();
    // Window events need window coordinates, so the centre of the widget is mapped to the window.
    const auto over = [&a](QWidget* w) { return w->mapTo(&a, w->rect().center()); };
    const QColor face = frmAbout::ButtonFaceColor();
    const QColor grey(0xC0, 0xC0, 0xC0);
    // If the normal colour were this grey, the checks of the button colour would pass without
    // proving anything.
    QVERIFY(face != grey);
    const QPoint background(Twips(60), Twips(2000));
    // Makes sure that no child widget covers the chosen point, since a label there would not reset
    // the effects.
    QVERIFY(!a.childAt(background));

    QTest::mouseMove(window, over(a.cmdOK));
    QCOMPARE(a.ButtonColor(), grey);
    // From the button straight onto the link: the button stays grey.
    QTest::mouseMove(window, over(a.lblHP));
    QVERIFY(a.LinkUnderlined());
    QCOMPARE(a.ButtonColor(), grey);
    // Other labels leave both effects alone.
    for (QWidget* label : {static_cast<QWidget*>(a.Label2), static_cast<QWidget*>(a.Label1),
                           static_cast<QWidget*>(a.lblDescription)}) {
        // Neither label nor description may end the underline, although the mouse has left the
        // link.
        QTest::mouseMove(window, over(label));
        QVERIFY(a.LinkUnderlined());
        QCOMPARE(a.ButtonColor(), grey);
    }
    // The bare background resets both.
    QTest::mouseMove(window, background);
    QVERIFY(!a.LinkUnderlined());
    QCOMPARE(a.ButtonColor(), face);
    // The separator lines are part of the background.
    QTest::mouseMove(window, over(a.cmdOK));
    // Both effects have to be on again here, or the reset by the separator could not be seen.
    QTest::mouseMove(window, over(a.lblHP));
    // This point lies on the white line. Had the line taken the move for itself, both effects
    // would have stayed.
    QTest::mouseMove(window, QPoint(Twips(3000), Twips(3300)));
    QVERIFY(!a.LinkUnderlined());
    QCOMPARE(a.ButtonColor(), face);
    QCOMPARE(f.clicks, 0);
}

void TestAssistWindows::aboutLinkOpensHomePage_data() {
    QTest::addColumn<bool>("browserStarts");
    QTest::newRow("browser starts") << true;
    QTest::newRow("no browser") << false;
}

void TestAssistWindows::aboutLinkOpensHomePage() {
    QFETCH(bool, browserStarts);
    AboutFixture f;
    // Set before the click, since it decides whether the scripted browser reports success.
    f.browser.succeed = browserStarts;
    f.about.Form_Load();
    f.about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.about));
    const QPoint link = f.about.lblHP->mapTo(&f.about, f.about.lblHP->rect().center());
    QTest::mouseClick(f.about.windowHandle(), Qt::LeftButton, {}, link);
    // The callback runs once in both rows, so the click does not depend on the browser starting.
    QCOMPARE(f.clicks, 1);
    // The address is recorded in the failing row too: the attempt is made first and the error box
    // follows.
    QCOMPARE(f.browser.opened, QList<QUrl>{QUrl(product::kHomePage)});
    if (browserStarts) {
        QVERIFY(f.dialogs.asked.isEmpty());
    } else {
        QCOMPARE(f.dialogs.asked.size(), 1);
        const ScriptedDialogs::Question& q = f.dialogs.asked.first();
        // The text is compared letter for letter, so the message in the program and this line must
        // change together.
        QCOMPARE(q.text, QStringLiteral("An error occured while opening your default browser."));
        QCOMPARE(q.title, QStringLiteral("error"));
        QCOMPARE(q.icon, MsgIcon::Error);
        QCOMPARE(q.buttons, MsgButtons::Ok);
    }
    // Following the link leaves the window open, with or without a browser.
    QVERIFY(f.about.isVisible());
    // A right click is no click on the link.
    QTest::mouseClick(f.about.windowHandle(), Qt::RightButton, {}, link);
    // The count is still the 1 from the left click above.
    QCOMPARE(f.browser.opened.size(), 1);
}

// The main function prepares the temporary home folder before it creates the QApplication, and the
// 96 dpi setting keeps text sizes from following the screen's resolution.
NOTELODE_TEST_MAIN(TestAssistWindows)
#include "test_assist_windows.moc"
