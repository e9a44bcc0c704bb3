#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/mod_sound.h"
#include "app/qt_start.h"
#include "app/translations.h"
#include "assist/tip_setting.h"
#include "platform/browser.h"
#include "platform/data_folder.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "platform/session_signals.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "product.h"
#include "records/record_folder_seed.h"

#include <QApplication>
#include <QSessionManager>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Read before the window system is reached: --help and --version need no
    // display, and a mistake ends the program before any window opens.
    const QStringList arguments = ArgumentsFromNative(argc, argv);
    CommandLine commandLine = ParseCommandLine(arguments);
    if (commandLine.action != CommandLine::Action::Start) {
        // The help and the mistakes in the user's language: a core
        // application, given no arguments, holds the translator.
        int coreCount = 1;
        QCoreApplication core(coreCount, argv);
        InstallTranslations(core, QCoreApplication::applicationDirPath());
        commandLine = ParseCommandLine(arguments);
        std::fputs(commandLine.output.toLocal8Bit().constData(),
                   commandLine.action == CommandLine::Action::UsageError ? stderr : stdout);
        return commandLine.action == CommandLine::Action::UsageError ? kUsageErrorStatus : 0;
    }

    // Qt reads the base folders' variables as they are; a relative one
    // would put the records' folder under the current folder.
    SettleBaseFolders();

    // Qt sees the program's name and its own options, as the command line
    // set them apart: a folder named like one of them (--data -style) stays
    // a folder.
    QtArguments qtArguments(commandLine, argv);
    UseOnlyTheSessionsBus();
    QApplication app(qtArguments.Count(), qtArguments.Values());
    SetUpApplication(commandLine);
    InstallTranslations(app, QCoreApplication::applicationDirPath());

    const QString programFolder = QCoreApplication::applicationDirPath();
    QtDialogs dialogs;
    // The records and the program's own files: the folder named on the
    // command line, else Data beside the executable where it may be written
    // (the build tree, a portable copy), else the per-user data folder.
    const DataFolder dataFolder = PrepareDataFolder(
        commandLine.dataFolder,
        {programFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
         InstalledSeedFolder(programFolder)},
        dialogs);
    // The settings are kept under the executable's own name.
    QtSettingsStore settings(SettingsApplicationName(QCoreApplication::applicationFilePath()));
    QtPrinter printer;
    QtBrowser browser;
    QtSoundPlayer player;
    const modSound sound(player, dataFolder);

    frmMain mainWindow({dialogs, settings, printer, browser, sound, dataFolder});
    // A signal ends the program at once, asking nothing: a question nobody
    // can answer would be lost anyway, and the journal keeps the changes
    // for the next start.
    SessionSignals sessionSignals;
    QObject::connect(&sessionSignals, &SessionSignals::ended, &mainWindow, [&mainWindow] {
        mainWindow.EndSession();
        std::_Exit(0);
    });
    // The session manager's end asks as an exit does, with the journal on
    // disk first, so a session that ends anyway loses nothing.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainWindow,
                     [&mainWindow](QSessionManager&) {
                         mainWindow.Journal().Flush(frmMain::kSessionEndMs);
                         mainWindow.ExitPath();
                     });
    auto* splash = new frmSplash(mainWindow);
    splash->Form_Load();
    splash->show();
    return app.exec();
}
