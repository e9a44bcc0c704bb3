#include "sound_player.h"

#include <QFileInfo>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

struct QtSoundPlayer::Cache {
    QHash<QString, QSoundEffect*> effects;
    ~Cache() { qDeleteAll(effects); }
};

QtSoundPlayer::QtSoundPlayer() : cache(std::make_unique<Cache>()) {}
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::Play(const QString& filePath) {
    const QFileInfo info(filePath);
    if (!info.isFile() || !info.isReadable())
        return;
    QSoundEffect*& effect = cache->effects[info.absoluteFilePath()];
    if (!effect) {
        effect = new QSoundEffect();
        effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
    // play() returns at once; when the effect is still loading it starts as
    // soon as the samples are ready, and a failed load stays silent.
    effect->play();
}
