#include "mod_sound.h"

modSound::modSound(SoundPlayer& player, QString programFolder)
    : player(player), programFolder(std::move(programFolder)) {}

QString modSound::SoundFilePath(const QString& fileName) const {
    QString path = programFolder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + QStringLiteral("Data/Prog/") + fileName;
}

void modSound::PlaySoundFile(const QString& fileName) const {
    player.Play(SoundFilePath(fileName));
}
