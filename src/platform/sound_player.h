#pragma once

#include <QString>
#include <memory>

// Plays a wave file in the background. Never blocks and never reports a
// failure: a missing or unplayable file simply plays nothing, and no other
// sound is put in its place.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void Play(const QString& filePath) = 0;
};

class QObject;

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    // Each call starts an output of its own, so a quick second press is
    // heard at once beside the first instead of waiting for it.
    void Play(const QString& filePath) override;
    // Sounds handed to the audio system and not yet released.
    int ActiveSounds() const;

private:
    std::unique_ptr<QObject> outputs; // parent of the running outputs
};
