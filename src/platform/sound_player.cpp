#include "sound_player.h"

#include "platform/safe_file.h"
#include "platform/wave_file.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QTimer>

namespace {

// Outputs beyond this many stop the oldest, so a held-down key cannot pile
// up streams on the sound server.
constexpr int kMaxOutputs = 8;

// The audio system still holds samples when the output runs dry; stopping
// the output then would cut a short click off before it is heard, so each
// output lives on this long after its last sample was handed over.
constexpr int kTailMs = 1000;

QAudioFormat::SampleFormat FormatOf(WaveSound::Sample sample) {
    switch (sample) {
    case WaveSound::Sample::UInt8:
        return QAudioFormat::UInt8;
    case WaveSound::Sample::Int16:
        return QAudioFormat::Int16;
    case WaveSound::Sample::Int32:
        return QAudioFormat::Int32;
    case WaveSound::Sample::Float:
        return QAudioFormat::Float;
    }
    return QAudioFormat::Unknown;
}

// Qt Multimedia looks for the sound server the first time it is asked for a
// device, and with none running it says so on stderr as a plain warning (no
// category a logging rule could turn off). No server is a normal state and
// the click is then silent by design, so exactly that line is dropped while
// the player asks; every other message goes on as before.
constexpr QLatin1StringView kNoServerWarning("PulseAudioService: pa_context_connect() failed");
QtMessageHandler passOn = nullptr;

void DropNoServerWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text == kNoServerWarning)
        return;
    passOn(type, context, text);
}

QAudioDevice DefaultOutput() {
    // The handler to pass on to is known before the filter can be called
    // (another thread may log at any moment).
    passOn = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(DropNoServerWarning);
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    qInstallMessageHandler(passOn);
    return device;
}

void Release(QAudioSink* sink) {
    sink->disconnect();
    sink->stop();
    sink->setParent(nullptr); // no longer counted among the running outputs
    sink->deleteLater();
}

} // namespace

QtSoundPlayer::QtSoundPlayer() : outputs(std::make_unique<QObject>()) {}

QtSoundPlayer::~QtSoundPlayer() = default;

int QtSoundPlayer::ActiveSounds() const {
    return int(outputs->findChildren<QAudioSink*>(Qt::FindDirectChildrenOnly).size());
}

void QtSoundPlayer::Play(const QString& filePath) {
    // Read like a record: a FIFO or a folder in the sound's place must not
    // hold up the button that clicks.
    QByteArray bytes;
    if (!ReadRegularFile(filePath, bytes).ok())
        return;
    std::optional<WaveSound> sound = ParseWave(bytes);
    if (!sound)
        return;
    const QAudioDevice device = DefaultOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(sound->sampleRate);
    format.setChannelCount(sound->channels);
    format.setSampleFormat(FormatOf(sound->sample));
    if (!device.isFormatSupported(format))
        return;

    const QList<QAudioSink*> running =
        outputs->findChildren<QAudioSink*>(Qt::FindDirectChildrenOnly);
    if (running.size() >= kMaxOutputs)
        Release(running.constFirst());

    auto* sink = new QAudioSink(device, format, outputs.get());
    auto* samples = new QBuffer(sink);
    samples->setData(sound->pcm);
    samples->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState)
            QTimer::singleShot(kTailMs, sink, [sink] { Release(sink); });
        else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError)
            Release(sink);
    });
    sink->start(samples);
    if (sink->error() != QAudio::NoError)
        Release(sink);
}
