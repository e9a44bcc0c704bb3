/*
 * Turns a bare file name into a path in the program files folder and passes it on.
 */
#include "mod_sound.h"

modSound::modSound(SoundPlayer& player, DataFolder dataFolder)
    : player(player), dataFolder(std::move(dataFolder)) {}

QString modSound::SoundFilePath(const QString& fileName) const {
    return dataFolder.ProgFile(fileName);
}

void modSound::PlaySoundFile(const QString& fileName) const {
    player.Play(SoundFilePath(fileName));
}
