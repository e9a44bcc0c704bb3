/*
 * Shows a start window, then hands over to the main window. The constructor builds the labels, two
 * of them with placeholder texts; Form_Load() has to run before the splash is shown, since it puts
 * in the final texts and loads the main window. Showing or activating the splash starts Timer1
 * through Form_Activate(), and the timeout shows the main window and closes this one.
 */
#include "frm_splash.h"

#include "app/frm_main.h"
#include "app/pictures.h"
#include "platform/twips.h"
#include "product.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

QLabel* MakeLabel(QWidget* parent, const QRect& rect, const QFont& font, Qt::Alignment align,
                  const char* name, bool autoSize) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(align | Qt::AlignTop);
    label->setGeometry(rect);
    // Read back by SizeToText(), which leaves a label at the size given here when this is false.
    label->setProperty("autoSize", autoSize);
    return label;
}

// A label that sizes itself to its text keeps its left edge, or its right
// edge when its text is right-aligned.
void SizeToText(QLabel* label) {
    if (!label->property("autoSize").toBool())
        return;
    const QRect before = label->geometry();
    label->adjustSize();
    // QRect's right() is left + width - 1, hence the + 1: a label from 100 to 149 that grows to 80
    // wide moves to 149 - 80 + 1 = 70 and still ends at 149.
    if (label->alignment() & Qt::AlignRight)
        label->move(before.right() - label->width() + 1, before.top());
}

} // namespace

frmSplash::frmSplash(frmMain& mainWindow)
    : QWidget(nullptr), Frame1(new QFrame(this)), imgLogo(new QLabel(Frame1)),
      lblCompanyProduct(MakeLabel(Frame1, TwipsRect(2355, 705, 2175, 435), ArialFont(18, true),
                                  Qt::AlignLeft, "lblCompanyProduct", true)),
      lblProductName(MakeLabel(Frame1, TwipsRect(2520, 1140, 3060, 765), ArialFont(32.25, true),
                               Qt::AlignLeft, "lblProductName", true)),
      lblPlatform(MakeLabel(Frame1, TwipsRect(4500, 2340, 2355, 360), ArialFont(15.75, true),
                            Qt::AlignRight, "lblPlatform", true)),
      lblVersion(MakeLabel(Frame1, TwipsRect(6330, 2700, 525, 285), ArialFont(12, true),
                           Qt::AlignRight, "lblVersion", true)),
      lblCopyright(MakeLabel(Frame1, TwipsRect(4560, 3060, 2415, 255), ArialFont(8.25, false),
                             Qt::AlignLeft, "lblCopyright", false)),
      lblCompany(MakeLabel(Frame1, TwipsRect(4560, 3270, 2415, 255), ArialFont(8.25, false),
                           Qt::AlignLeft, "lblCompany", false)),
      lblWarning(MakeLabel(Frame1, TwipsRect(150, 3660, 6855, 195), ArialFont(8.25, false),
                           Qt::AlignLeft, "lblWarning", false)),
      Timer1(new QTimer(this)), mainWindow(mainWindow) {
    // Has to come before the logo is loaded below, as it registers the program's pictures.
    EnsurePicturesLoaded();
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // The splash has no parent to delete it; closing it is what frees it, together with its
    // controls.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(product::kTitle);
    setAccessibleName(product::kTitle);
    setFixedSize(Twips(7380), Twips(4245));

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(TwipsRect(150, 60, 7080, 4050));

    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(TwipsRect(360, 795, 1815, 2385));
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/notelode/notelode.png")));
    imgLogo->setScaledContents(true);
    imgLogo->setAccessibleName(QCoreApplication::translate("frmSplash", "Notelode logo"));

    lblCompanyProduct->setText(product::kMaker);
    lblPlatform->setText(product::kPlatform);
    lblCopyright->setText(product::Translated(product::kCopyright));
    lblCompany->setText(product::kMaker);
    lblWarning->setText(product::Translated(product::kRightsNotice));
    // Design-time texts; the load step replaces both.
    lblProductName->setText(QStringLiteral("Product"));
    lblVersion->setText(QStringLiteral("Version 1.0.0"));

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    // Runs after the texts are set, because the sizes come from them. The last three labels were
    // made with autoSize false and keep their rectangles.
    for (QLabel* l : {lblCompanyProduct, lblProductName, lblPlatform, lblVersion, lblCopyright,
                      lblCompany, lblWarning})
        SizeToText(l);
}

void frmSplash::Form_Load() {
    lblVersion->setText(product::VersionText());
    lblProductName->setText(product::kTitle);
    SizeToText(lblVersion);
    SizeToText(lblProductName);
    for (QLabel* l : {lblVersion, lblProductName})
        l->setAccessibleName(l->text());
    // The main window loads hidden; its load step may show message boxes,
    // which therefore come before the splash.
    mainWindow.Form_Load();
}

void frmSplash::Form_Activate() {
    // Showing and activation both lead here; a running timer is left alone so that a second call
    // does not begin the five seconds again.
    if (!Timer1->isActive())
        Timer1->start();
}

void frmSplash::Timer1_Timer() {
    mainWindow.ShowAfterSplash();
    close();
}

void frmSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Puts the two centres on one point: in an area of 1920 by 1080 at 0, 0, a splash of 400
        // by 200 goes to 959 - 199 = 760 and 539 - 99 = 440.
        move(area.center() - rect().center());
    }
    // A splash window is not always activated by the window manager (and
    // never without one); count the five seconds from its showing then.
    Form_Activate();
}

void frmSplash::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event also comes when the window loses activation, which must not start the timer.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}
