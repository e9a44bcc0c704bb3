// Plays one sound file as the program's first sound, warns once of its own,
// then says which output the audio system found ("none" without a sound
// server), so test_sound can read this process's stderr from its first touch
// of the audio system.
#include "platform/sound_player.h"

#include <QAudioDevice>
#include <QGuiApplication>
#include <QMediaDevices>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QtSoundPlayer player;
    player.Play(QString::fromLocal8Bit(argv[1]));
    // Messages go on to stderr as before.
    qWarning("sound probe: played");
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    std::printf("output: %s\n", output.isNull() ? "none" : qPrintable(output.description()));
    return 0;
}
