#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The samples of a wave file, ready to hand to an audio output.
struct WaveSound {
    enum class Sample { UInt8, Int16, Int32, Float };
    Sample sample = Sample::Int16;
    int channels = 0;
    int sampleRate = 0;
    QByteArray pcm; // interleaved frames in the sample format above
};

// Reads an uncompressed RIFF wave file: 8, 16, 24 or 32-bit integer PCM or
// 32-bit float, plain or in the extensible layout. 24-bit samples come back
// widened to 32 bits, which every output takes. Anything else (compressed
// formats, a damaged header, no samples) gives nothing: such a file is not
// played at all.
std::optional<WaveSound> ParseWave(QByteArrayView bytes);
