#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/mod_sound.h"
#include "assist/tip_setting.h"
#include "platform/browser.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "product.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(product::kTitle);
    QApplication::setApplicationVersion(product::VersionNumbers());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/notelode/notelode.png")));

    // The program folder is the executable's folder: its records live in
    // Data beside it, its own files in Data/Prog.
    const QString programFolder = QCoreApplication::applicationDirPath();
    QtDialogs dialogs;
    // The settings are kept under the executable's own name.
    QtSettingsStore settings(SettingsApplicationName(QCoreApplication::applicationFilePath()));
    QtPrinter printer;
    QtBrowser browser;
    QtSoundPlayer player;
    const modSound sound(player, programFolder);

    frmMain mainWindow({dialogs, settings, printer, browser, sound, programFolder});
    auto* splash = new frmSplash(mainWindow);
    splash->Form_Load();
    splash->show();
    return app.exec();
}
