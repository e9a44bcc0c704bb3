#pragma once

#include "platform/data_folder.h"
#include "platform/sound_player.h"

#include <QString>

// The click that buttons, opening a record and exiting play.
inline const QString kClickSound = QStringLiteral("click.wav");

// Plays sounds from the program files folder, Prog in the records folder.
class modSound {
public:
    modSound(SoundPlayer& player, DataFolder dataFolder);
    // Hands the file to the player and returns at once; a missing file plays
    // nothing and nothing is reported.
    void PlaySoundFile(const QString& fileName) const;
    QString SoundFilePath(const QString& fileName) const;

private:
    SoundPlayer& player;
    DataFolder dataFolder;
};
