#pragma once

#include <QTest>

#include "app/frm_main.h"
#include "app/mod_sound.h"
#include "platform/printer.h"
#include "platform/settings_store.h"
#include "support/scripted_dialogs.h"
#include "support/test_env.h"

#include <QStringList>
#include <memory>

// Counts the sounds handed to it instead of playing them.
class CountingSoundPlayer : public SoundPlayer {
public:
    QStringList played;
    void Play(const QString& filePath) override { played.append(filePath); }
};

// A browser that records the addresses and answers as told.
class ScriptedBrowser : public Browser {
public:
    bool succeed = true;
    QList<QUrl> opened;
    bool OpenUrl(const QUrl& url) override {
        opened.append(url);
        return succeed;
    }
};

// A main window over a temporary program folder, with every service a test
// double: scripted questions, a settings file in the folder, printing to a
// PDF file, counted sounds.
struct MainWindowFixture {
    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<QtSettingsStore> settings =
        QtSettingsStore::FromFile(folder.path() + QStringLiteral("/settings.ini"));
    QtPrinter printer{folder.path() + QStringLiteral("/printout.pdf")};
    ScriptedBrowser browser;
    CountingSoundPlayer player;
    modSound sound{player, folder.data()};
    std::unique_ptr<frmMain> window;

    MainWindowFixture() {
        // The update reminder between two of its messages, so that a load
        // step shows no box unless a test prepares one.
        folder.writeFile(QStringLiteral("Data/Prog/update.dat"), "0\r\n10\r\n");
    }

    frmMain& Create() {
        window = std::make_unique<frmMain>(
            frmMainServices{dialogs, *settings, printer, browser, sound, folder.data()});
        return *window;
    }
    // The window shown and active, so that its window-wide keys work, with no
    // tips window opening over it; false when it did not become active.
    bool ShowActive() {
        window->activatedOnce = true;
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
};
