#pragma once

#include "platform/sound_player.h"

#include <QStringList>

// A SoundPlayer that plays nothing and remembers every path it was given.
class RecordingSoundPlayer : public SoundPlayer {
public:
    QStringList played;
    void Play(const QString& filePath) override { played.append(filePath); }
};
