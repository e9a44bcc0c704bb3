/*
 * Walks the chunks of a RIFF file held in memory, noting the format and where the samples lie, and
 * judges both only after the walk, so the order of the two chunks does not matter. ReadFormat
 * lifts out the raw fields, SampleOf maps them to an output type or refuses them, and Widen24
 * repacks 24-bit samples, which have no output type of their own.
 */
#include "wave_file.h"

#include <QtEndian>

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;

// Does no bounds check: the caller makes sure that two bytes from `at` exist. The offset need not
// be aligned.
quint16 U16(QByteArrayView b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.data() + at);
}
quint32 U32(QByteArrayView b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.data() + at);
}

struct Format {
    quint16 tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

std::optional<Format> ReadFormat(QByteArrayView chunk) {
    if (chunk.size() < 16)
        return std::nullopt;
    Format f;
    f.tag = U16(chunk, 0);
    f.channels = U16(chunk, 2);
    // A rate beyond the int range turns negative here and then fails the lower limit in ParseWave.
    f.sampleRate = int(U32(chunk, 4));
    f.blockAlign = U16(chunk, 12);
    f.bits = U16(chunk, 14);
    if (f.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (chunk.size() < 40)
            return std::nullopt;
        f.tag = U16(chunk, 24);
    }
    return f;
}

std::optional<WaveSound::Sample> SampleOf(const Format& f) {
    if (f.tag == kFormatPcm) {
        switch (f.bits) {
        case 8:
            return WaveSound::Sample::UInt8;
        case 16:
            return WaveSound::Sample::Int16;
        case 24:
        case 32:
            return WaveSound::Sample::Int32;
        default:
            return std::nullopt;
        }
    }
    if (f.tag == kFormatFloat && f.bits == 32)
        return WaveSound::Sample::Float;
    return std::nullopt;
}

// Puts each sample in the upper three bytes, which keeps its sign and scales it by 256: 01 02 03
// (0x030201) becomes 00 01 02 03 (0x03020100).
QByteArray Widen24(QByteArrayView data) {
    const qsizetype count = data.size() / 3;
    QByteArray out(count * 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        out[4 * i] = 0;
        out[4 * i + 1] = data[3 * i];
        out[4 * i + 2] = data[3 * i + 1];
        out[4 * i + 3] = data[3 * i + 2];
    }
    return out;
}

} // namespace

std::optional<WaveSound> ParseWave(QByteArrayView bytes) {
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<Format> format;
    QByteArrayView data;
    bool haveData = false;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArrayView id = bytes.sliced(at, 4);
        const qsizetype declared = U32(bytes, at + 4);
        const qsizetype available = bytes.size() - (at + 8);
        // A recorder that was stopped early leaves a data size that runs
        // past the end; the samples that are there still play.
        const qsizetype size = std::min(declared, available);
        const QByteArrayView body = bytes.sliced(at + 8, size);
        // A later format chunk replaces an earlier one, whereas the first data chunk stays.
        if (id == "fmt ")
            format = ReadFormat(body);
        else if (id == "data" && !haveData) {
            data = body;
            haveData = true;
        }
        at += 8 + size + (size & 1); // chunks are padded to even sizes
    }
    if (!format || !haveData)
        return std::nullopt;
    const std::optional<WaveSound::Sample> sample = SampleOf(*format);
    // SampleOf has ruled out zero bits and this test rules out zero channels, so blockAlign cannot
    // be zero in the division below. Stereo 24-bit needs 6-byte frames; samples padded to 8-byte
    // frames are refused.
    if (!sample || format->channels < 1 || format->channels > 8 || format->sampleRate < 1000 ||
        format->sampleRate > 384000 || format->blockAlign != format->channels * format->bits / 8)
        return std::nullopt;
    // Ten bytes of 4-byte frames give 2 frames, and the last 2 bytes are dropped.
    const qsizetype frames = data.size() / format->blockAlign;
    if (frames == 0)
        return std::nullopt;
    data = data.first(frames * format->blockAlign);

    WaveSound sound;
    sound.sample = *sample;
    sound.channels = format->channels;
    sound.sampleRate = format->sampleRate;
    sound.pcm = format->bits == 24 ? Widen24(data) : data.toByteArray();
    return sound;
}
