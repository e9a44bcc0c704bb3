/*
 * Builds a fixed-size About window, fills in its texts and gives its button and link hover
 * effects. The constructor creates the controls with starting texts, and Form_Load then puts in
 * the product's title, version and credits. Mouse events over the button and the link arrive
 * through eventFilter, which turns the effects on; moves over the bare background arrive in
 * mouseMoveEvent, which turns them off. The effects are kept only in the button's palette and the
 * link's font. Clicks on either control play the click sound first.
 */
#include "frm_about.h"

#include "assist/ok_on_cancel_key.h"

#include "platform/browser.h"
#include "platform/contrast.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "product.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(rect);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The label's text in the window's colour for it, readable on the window's
// background, which the label then keeps whatever palette comes later.
void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette pal = widget->palette();
    const QColor background = pal.color(QPalette::Window);
    pal.setColor(QPalette::WindowText, ReadableOn(color, background));
    pal.setColor(QPalette::Window, background);
    widget->setPalette(pal);
}

// One line of the etched separator, from (x1, y) to (x2, y) in twips. The
// lines are drawing, not controls: the mouse passes through them to the
// window's background.
QFrame* MakeLine(QWidget* parent, const char* name, int x1, int x2, int y, int widthPixels,
                 const QColor& color) {
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    // Both ends are converted before subtracting, and the 1 makes the line include its last pixel:
    // ends at pixels 7 and 376 give a width of 370.
    line->setGeometry(Twips(x1), Twips(y), Twips(x2) - Twips(x1) + 1, widthPixels);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    line->setAutoFillBackground(true);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

} // namespace

// In the body, `playClick` means the parameter, which has already been moved from; the handlers
// use the member. They call it without a test, so it must hold a function: an empty std::function
// throws when called.
frmAbout::frmAbout(Dialogs& dialogs, Browser& browser, std::function<void()> playClick,
                   QWidget* parent)
    : QDialog(parent), dialogs(dialogs), browser(browser), playClick(std::move(playClick)) {
    setObjectName(QStringLiteral("frmAbout"));
    setFont(WindowsDialogFont());
    setWindowTitle(QCoreApplication::translate("frmAbout", "About ") + product::kTitle +
                   QLatin1Char(' ') + product::Translated(product::kAuthorCredit));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips(5730), Twips(3975));
    move(Twips(2340), Twips(1935));
    // Without tracking, Qt reports moves only while a button is held, and the hover effects would
    // not follow the pointer. The link and the button need it set for themselves as well.
    setMouseTracking(true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(TwipsRect(240, 240, 540, 540));
    picIcon->setAccessibleName(QCoreApplication::translate("frmAbout", "Notelode icon"));
    // With no icon of its own, the window gets its parent's or the application's here. The pixmap
    // can hold more pixels than its shown size on a dense screen, so the label takes the
    // device-independent size. A null pixmap leaves the label empty at its first size.
    const QPixmap icon = windowIcon().pixmap(32, 32);
    if (!icon.isNull()) {
        picIcon->setPixmap(icon);
        picIcon->resize(icon.deviceIndependentSize().toSize());
    }

    // The title and version texts here are only placeholders that Form_Load replaces, while the
    // description text stays as the heading of the credits.
    lblTitle = MakeLabel(this, "lblTitle", QStringLiteral("Application Title"),
                         TwipsRect(1050, 240, 3885, 480));
    SetTextColor(lblTitle, Qt::black);
    lblVersion =
        MakeLabel(this, "lblVersion", QStringLiteral("Version"), TwipsRect(1050, 780, 3885, 225));
    lblDescription =
        MakeLabel(this, "lblDescription", QCoreApplication::translate("frmAbout", "Description"),
                  TwipsRect(1050, 1125, 3885, 1650));
    SetTextColor(lblDescription, Qt::black);
    Label2 = MakeLabel(this, "Label2", QCoreApplication::translate("frmAbout", "Homepage:"),
                       TwipsRect(1080, 3000, 1215, 255));

    lblHP = MakeLabel(this, "lblHP", product::kHomePageText, TwipsRect(2400, 3000, 2655, 255));
    lblHP->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont linkFont = WindowsDialogFont();
    linkFont.setBold(true);
    lblHP->setFont(linkFont);
    SetTextColor(lblHP, QColor(0x00, 0x00, 0xFF));
    lblHP->setCursor(Qt::PointingHandCursor);
    lblHP->setMouseTracking(true);
    lblHP->setAccessibleName(QCoreApplication::translate("frmAbout", "Homepage ") +
                             product::kHomePageText);
    // QLabel has no clicked signal for plain text, so the link's clicks, like its hover effect,
    // are picked up in eventFilter.
    lblHP->installEventFilter(this);

    // The white line is made first, so the grey one, a later sibling, lies on top wherever the two
    // overlap.
    Line1[0] = MakeLine(this, "Line1(0)", 105, 5654, 3300, 2, Qt::white);
    Line1[1] = MakeLine(this, "Line1(1)", 90, 5654, 3285, 1, QColor(0x80, 0x80, 0x80));

    Label1 = MakeLabel(this, "Label1", product::Translated(product::kCopyright),
                       TwipsRect(120, 3360, 3495, 495));
    SetTextColor(Label1, QColor(0x80, 0x80, 0x80));

    cmdOK = new QPushButton(QCoreApplication::translate("frmAbout", "OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(4200, 3465, 1260, 345));
    cmdOK->setDefault(true);
    cmdOK->setAutoFillBackground(true);
    cmdOK->setMouseTracking(true);
    cmdOK->installEventFilter(this);
    SetButtonColor(ButtonFaceColor());
    cmdOK->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load() {
    lblVersion->setText(product::VersionText());
    lblTitle->setText(product::kTitle);
    const QString crlf = QStringLiteral("\r\n");
    // The credits are added to the text already in the label, so this runs once per window; a
    // second call would list them twice.
    lblDescription->setText(
        lblDescription->text() + crlf + crlf + product::Translated(product::kConceptCredit) + crlf +
        product::Translated(product::kProgrammingCredit) + crlf +
        product::Translated(product::kDesignCredit) + crlf + crlf +
        product::Translated(product::kBugReportRequest) + crlf + product::kContactMail);
    // Runs after the texts are final, so that a screen reader gets the same words as the screen.
    for (QLabel* l : {lblTitle, lblVersion, lblDescription})
        l->setAccessibleName(l->text());
    // A font taller than the classic one must not cut off the contact
    // address: the description may grow into the space above the link.
    const int needed = lblDescription->heightForWidth(lblDescription->width());
    // The room ends where the homepage line begins. For a label 110 pixels high with 125 of room,
    // a text needing 120 gets 120, and one needing 140 gets 125, so it never covers the link.
    const int room = Label2->y() - lblDescription->y();
    if (needed > lblDescription->height())
        lblDescription->resize(lblDescription->width(), std::min(needed, room));
}

void frmAbout::cmdOK_Click() {
    playClick();
    accept();
}

// The address opened is a separate constant from the text the link shows, so a change of homepage
// has to touch both.
void frmAbout::lblHP_Click() {
    playClick();
    if (!browser.OpenUrl(QUrl(product::kHomePage))) {
        dialogs.MessageBox(this,
                           QCoreApplication::translate(
                               "frmAbout", "An error occured while opening your default browser."),
                           QCoreApplication::translate("frmAbout", "error"), MsgIcon::Error,
                           MsgButtons::Ok);
    }
}

// Read back from the palette, so the answer cannot drift from what the button was last given.
QColor frmAbout::ButtonColor() const {
    return cmdOK->palette().color(QPalette::Button);
}

bool frmAbout::LinkUnderlined() const {
    return lblHP->font().underline();
}

// The text colour is worked out from the new face colour each time, so the caption changes along
// with the hover state.
void frmAbout::SetButtonColor(const QColor& color) {
    QPalette pal = cmdOK->palette();
    pal.setColor(QPalette::Button, color);
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::ButtonText, buttonColors::TextOn(color));
    cmdOK->setPalette(pal);
}

void frmAbout::SetLinkUnderline(bool on) {
    QFont f = lblHP->font();
    f.setUnderline(on);
    lblHP->setFont(f);
}

void frmAbout::cmdOK_MouseMove() {
    SetButtonColor(HoverColor());
}

void frmAbout::lblHP_MouseMove() {
    SetLinkUnderline(true);
}

// Resets both effects at once, whichever was on, so there is no need to remember which control the
// pointer left.
void frmAbout::Form_MouseMove() {
    SetButtonColor(ButtonFaceColor());
    SetLinkUnderline(false);
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // The close box closes silently.
    if (!ClickOkOnCancelKey(event, cmdOK))
        QDialog::keyPressEvent(event);
}

void frmAbout::mouseMoveEvent(QMouseEvent* event) {
    // Only the bare background resets the effects; the separator lines let
    // the mouse through, so they count as background.
    if (!childAt(event->position().toPoint()))
        Form_MouseMove();
    // Qt hands a move that a child ignores on to its parent, so moves over a label can arrive here
    // too; the childAt test keeps those from clearing the effects.
    QDialog::mouseMoveEvent(event);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Enter counts as well as a move, so the effect starts as soon as the pointer comes in.
    if (type == QEvent::MouseMove || type == QEvent::Enter) {
        if (watched == cmdOK)
            cmdOK_MouseMove();
        else if (watched == lblHP)
            lblHP_MouseMove();
    } else if (watched == lblHP && type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, even if the pointer has left it
        // since. The rectangle test lets the user cancel a click by dragging off the link.
        if (mouse->button() == Qt::LeftButton &&
            lblHP->rect().contains(mouse->position().toPoint()))
            lblHP_Click();
    }
    // The event is passed on and not swallowed here, so the button still handles its own presses
    // and clicks.
    return QDialog::eventFilter(watched, event);
}
