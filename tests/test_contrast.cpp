/*
 * Sets a light or a dark application palette, then gathers text and background colours from a
 * coloured HTML sample, the About window, the tips window and a hovered toolbar button into one
 * list of Seen entries. The closing loop judges the list: on the light palette an entry with a
 * colour of its own must match it exactly, and the others must be readable; on the dark one each
 * entry must reach the minimum ratio. The palette has to be set before the widgets are built, and
 * cleanup() puts the standard one back after each row.
 */
#include "app/record_colouring.h"
#include "assist/frm_about.h"
#include "assist/frm_tip.h"
#include "document/rich_text_box.h"
#include "highlight/html_scan.h"
#include "platform/bgr_color.h"
#include "platform/contrast.h"
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

// Every colour the program sets itself, against the background it is seen
// on: exactly the program's own colours on a light palette, and readable at
// 4.5 : 1 at least on a dark one.
class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void contrast_data();
    void contrast();
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }
};

namespace {

// Base is darker than Window, so the HTML sample and the labels are measured on different
// backgrounds. By the usual WCAG formula white on 0x353535 comes to about 12 : 1, but black to
// about 1.7 : 1, so a fixed black text would fail here.
QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// A colour as seen, the background it is seen on, and the program's own
// colour for it (invalid where it takes the palette's).
struct Seen {
    QString what;
    QColor colour;
    QColor background;
    QColor own;
};

// Colours a small sample with a tag, an attribute, a comment and plain text, then walks the
// fragments of each block and keeps the first fragment seen in each distinct colour.
QList<Seen> HtmlColours() {
    RichTextBox box;
    ScriptedDialogs dialogs;
    box.SetText(QStringLiteral("<p class=\"a\">one</p>\r\n<!-- two -->\r\n<b>x=y</b>"));
    HighlightHtml(box, dialogs, nullptr);
    const QColor base = box.palette().color(QPalette::Base);
    const QList<quint32> own{HtmlColors::kComment, HtmlColors::kTagName, HtmlColors::kAttributeName,
                             HtmlColors::kBlack, HtmlColors::kValue};
    QList<Seen> seen;
    QSet<QRgb> found;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // A fragment without a foreground brush is drawn in the palette's text colour, which
            // the scan did not set, so it is left out.
            if (!f.hasProperty(QTextFormat::ForegroundBrush) ||
                found.contains(f.foreground().color().rgb()))
                continue;
            found.insert(f.foreground().color().rgb());
            seen.append({QStringLiteral("HTML ") + it.fragment().text(), f.foreground().color(),
                         base, QColor()});
        }
    // On a light view each is one of the scan's colours exactly.
    for (Seen& s : seen)
        for (const quint32 bgr : own)
            if (!IsDarkBackground(base) && s.colour == ColorFromBgr(bgr))
                s.own = s.colour;
    return seen;
}

// Reads the palette role, not drawn pixels, so the widgets need not be shown.
QColor TextOf(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}
QColor BackgroundOf(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

} // namespace

void TestContrast::contrast_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void TestContrast::contrast() {
    QFETCH(bool, dark);
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    QList<Seen> seen = HtmlColours();
    // Without a lower bound, a scan that coloured nothing would leave the loop below with no HTML
    // entry to fail on.
    QVERIFY2(seen.size() >= 4, "the sample is coloured in four colours at least");

    ScriptedDialogs dialogs;
    ScriptedBrowser browser;
    frmAbout about{dialogs, browser, [] {}};
    seen.append({"About title", TextOf(about.lblTitle), BackgroundOf(about.lblTitle), Qt::black});
    seen.append({"About link", TextOf(about.lblHP), BackgroundOf(about.lblHP), QColor(0, 0, 0xFF)});
    seen.append({"About notice", TextOf(about.Label1), BackgroundOf(about.Label1),
                 QColor(0x80, 0x80, 0x80)});
    about.cmdOK_MouseMove();
    seen.append({"About OK under the mouse", about.cmdOK->palette().color(QPalette::ButtonText),
                 about.cmdOK->palette().color(QPalette::Button), QColor()});

    TestProgramFolder folder;
    std::unique_ptr<QtSettingsStore> settings =
        QtSettingsStore::FromFile(folder.path() + QStringLiteral("/settings.ini"));
    frmTip tip{*settings, folder.data()};
    // The text colour is the label's, but the background is taken from Picture1.
    seen.append({"tips heading", TextOf(tip.Label1), BackgroundOf(tip.Picture1), Qt::black});
    seen.append({"tip text", TextOf(tip.lblTipText), BackgroundOf(tip.Picture1), Qt::black});

    MainWindowFixture f;
    frmMain& w = f.Create();
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the hover palette can be read on the next line without an
    // event loop.
    QApplication::sendEvent(w.cmdOpen, &enter);
    // Shows that the hover state took effect; otherwise the entry below would measure the button
    // at rest.
    QCOMPARE(w.cmdOpen->palette().color(QPalette::Button), buttonColors::Hover());
    seen.append({"Open under the mouse", w.cmdOpen->palette().color(QPalette::ButtonText),
                 w.cmdOpen->palette().color(QPalette::Button), QColor()});

    for (const Seen& s : seen) {
        const QString where = s.what + QStringLiteral(": ") + s.colour.name() +
                              QStringLiteral(" on ") + s.background.name();
        if (!dark && s.own.isValid())
            QVERIFY2(s.colour == s.own, qPrintable(where + " is not the program's own colour"));
        else if (!dark && s.what.startsWith(QLatin1String("HTML")))
            QFAIL(qPrintable(where + " is none of the colouring's colours"));
        // A light entry with its own colour skips the ratio: the notice's 0x808080 reaches only
        // about 3.9 : 1 even on white.
        if (dark || !s.own.isValid())
            QVERIFY2(ContrastRatio(s.colour, s.background) >= kMinimumContrast,
                     qPrintable(where + QStringLiteral(" reads at ") +
                                QString::number(ContrastRatio(s.colour, s.background))));
    }
}

NOTELODE_TEST_MAIN(TestContrast)
#include "test_contrast.moc"
