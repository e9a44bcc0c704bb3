#include "frm_tip.h"

#include "assist/ok_on_cancel_key.h"
#include "assist/tip_setting.h"
#include "assist/tips.h"
#include "platform/safe_file.h"
#include "platform/settings_store.h"
#include "platform/twips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <chrono>

namespace {

// A small light bulb for the corner of the tip box.
QPixmap TipPicture() {
    QPixmap picture(32, 32);
    // A new pixmap's pixels are undefined until filled; transparent ones let the white box show
    // around the bulb.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
    p.setBrush(QColor(0xFF, 0xE0, 0x40));
    p.drawEllipse(QRectF(7, 2, 18, 18));
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.2));
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    // Painted after the glass, whose lower edge is at 20: starting at 19.5, the socket covers the
    // join.
    p.drawRect(QRectF(11.5, 19.5, 9, 7));
    p.drawLine(QPointF(11.5, 22), QPointF(20.5, 22));
    p.drawLine(QPointF(11.5, 24.5), QPointF(20.5, 24.5));
    p.drawEllipse(QRectF(14, 26.5, 4, 3));
    return picture;
}

void SetWhiteBackground(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, Qt::white);
    // Its text too: a dark palette's light text would vanish on white.
    pal.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

frmTip::frmTip(SettingsStore& settings, DataFolder dataFolder, QWidget* parent)
    : QDialog(parent), Picture1(new QLabel(this)),
      Label1(new QLabel(QCoreApplication::translate("frmTip", "Did you know..."), Picture1)),
      lblTipText(new QLabel(Picture1)),
      cmdOK(new QPushButton(QCoreApplication::translate("frmTip", "OK"), this)),
      cmdNextTip(new QPushButton(QCoreApplication::translate("frmTip", "&Next Tip"), this)),
      chkLoadTipsAtStartup(
          new QCheckBox(QCoreApplication::translate("frmTip", "Show &Tips at Startup"), this)),
      settings(settings), dataFolder(std::move(dataFolder)) {
    setObjectName(QStringLiteral("frmTip"));
    setFont(WindowsDialogFont());
    setWindowTitle(QCoreApplication::translate("frmTip", "Tips"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips(5415), Twips(3285));
    move(Twips(2370), Twips(2400));

    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(120, 120, 3735, 2715));
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setPixmap(TipPicture());
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setAccessibleName(QCoreApplication::translate("frmTip", "Tip of the day"));
    SetWhiteBackground(Picture1);

    // The labels' places are inside the box's border.
    const QPoint inside(Picture1->frameWidth(), Picture1->frameWidth());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(540, 180, 2655, 255).translated(inside));
    SetWhiteBackground(Label1);

    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setGeometry(TwipsRect(180, 840, 3255, 1635).translated(inside));
    // A tip is shown as it is written, never read as markup.
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetWhiteBackground(lblTipText);

    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwipsRect(4080, 120, 1215, 375));
    cmdOK->setDefault(true);

    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdNextTip->setGeometry(TwipsRect(4080, 600, 1215, 375));
    cmdNextTip->setAccessibleName(QCoreApplication::translate("frmTip", "Next Tip"));

    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    chkLoadTipsAtStartup->setGeometry(TwipsRect(120, 2940, 2415, 315));
    chkLoadTipsAtStartup->setAccessibleName(
        QCoreApplication::translate("frmTip", "Show Tips at Startup"));

    cmdOK->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmTip::cmdOK_Click);
    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::cmdNextTip_Click);
    // toggled, not clicked: checking the box from the load step stores the
    // setting exactly as the user's own click does.
    connect(chkLoadTipsAtStartup, &QCheckBox::toggled, this, &frmTip::chkLoadTipsAtStartup_Click);
}

QString frmTip::TipsFilePath() const {
    return dataFolder.ProgFile(QStringLiteral("TIPOFDAY.TXT"));
}

bool frmTip::Form_Load(bool tipsRequested) {
    // Every opening starts afresh; without this a second opening would hold
    // every tip twice.
    tipList.clear();
    currentTip = 0;
    lastTip = 0;

    const QString stored =
        settings.GetSetting(tipSetting::kSection, tipSetting::kKey, tipSetting::kDefault);
    if (!TipsAtStartupOn(stored) && !tipsRequested) {
        close();
        return false;
    }
    // Opening the window switches tips at startup on again; the user clears
    // the box to keep them off.
    chkLoadTipsAtStartup->setChecked(true);

    generator.seed(
        std::mt19937::result_type(std::chrono::system_clock::now().time_since_epoch().count()));
    if (!LoadTips(TipsFilePath()))
        lblTipText->setText(QCoreApplication::translate("frmTip", "File TIPOFDAY.TXT not found!"));
    return true;
}

bool frmTip::LoadTips(const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    // A tips file that is there but cannot be read (a folder, no permission)
    // shows like a missing one: the user gets the same hint either way.
    QByteArray bytes;
    if (!ReadRegularFile(fileName, bytes).ok())
        return false;
    // Adds to the list instead of replacing it, which is why Form_Load clears it first.
    tipList.append(ReadTipList(bytes));
    PickRandomTip();
    return true;
}

void frmTip::PickRandomTip() {
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    currentTip = PickTipNumber(int(tipList.size()), currentTip, lastTip,
                               [this, &uniform] { return uniform(generator); });
    // Makes the two numbers equal again so that the next call draws. With 5 tips and both at 2, a
    // draw of 0.3 gives int(1.5) + 1 = 2 and is repeated, while 0.7 gives int(3.5) + 1 = 4 and is
    // taken.
    lastTip = currentTip;
    DisplayCurrentTip();
}

// For an empty list PickTipNumber answers 1, which is past the size of 0, so the label keeps its
// text.
void frmTip::DisplayCurrentTip() {
    if (currentTip >= 1 && currentTip <= tipList.size())
        lblTipText->setText(tipList.at(currentTip - 1));
}

void frmTip::cmdNextTip_Click() {
    PickRandomTip();
}

void frmTip::cmdOK_Click() {
    accept();
}

// Runs on each change of the box, including one made by Form_Load; setting the state it already
// has emits no signal and stores nothing.
void frmTip::chkLoadTipsAtStartup_Click() {
    settings.SaveSetting(tipSetting::kSection, tipSetting::kKey,
                         chkLoadTipsAtStartup->isChecked() ? tipSetting::kOn : tipSetting::kOff);
}

// Keys other than Cancel must reach QDialog, which makes Enter press the default button.
void frmTip::keyPressEvent(QKeyEvent* event) {
    if (!ClickOkOnCancelKey(event, cmdOK))
        QDialog::keyPressEvent(event);
}
