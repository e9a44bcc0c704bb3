#pragma once

#include <QString>
#include <memory>

// Plays a wave file in the background. Never blocks and never reports a
// failure: a missing or unplayable file simply plays nothing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Play(const QString& filePath) = 0;
};

class QSoundEffect;

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void Play(const QString& filePath) override;

private:
    // One effect per file, loaded once, so a quick second press never waits
    // for a decoder and simply restarts the click.
    struct Cache;
    std::unique_ptr<Cache> cache;
};
