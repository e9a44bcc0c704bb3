/*
 * Follows a sound from its path in the data folder to samples that can be measured. The path and
 * ParseWave are checked on their own, while the audible tests play through QtSoundPlayer into a
 * private PulseAudio server. initTestCase starts that server and a parec recorder, whose output
 * keeps growing in one shared buffer. An audible test notes the buffer's size before it plays and
 * measures from that mark on, so earlier sounds do not count. The buffer grows while the event
 * loop runs, so waits must use qWait or the QTRY macros. Without a server the reason is kept, and
 * the checks that need one are skipped or left out.
 */
#include "app/mod_sound.h"
#include "platform/sound_player.h"
#include "platform/wave_file.h"
#include "support/main_window_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

// Lets the sample type be a column of test data, as in parseWave_data.
Q_DECLARE_METATYPE(WaveSound::Sample)

// The click: where modSound looks for it, which files the player accepts,
// and, on a private sound server with a null sink, that it is really heard.
class TestSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void soundFilePath_data();
    void soundFilePath();
    void parseWave_data();
    void parseWave();
    void shippedClickParses();
    void clickIsHeard_data();
    void clickIsHeard();
    void unplayableFilesStaySilent_data();
    void unplayableFilesStaySilent();
    void firstSoundIsQuiet_data();
    void firstSoundIsQuiet();

private:
    QString StartSoundServer();
    int Peak(qsizetype from) const;
    // Takes a byte offset and gives a count of 2-byte samples: from 1000 to a size of 9820 there
    // are 4410, a tenth of a second at 44100 Hz.
    qsizetype SamplesAfter(qsizetype from) const { return (recorded.size() - from) / 2; }

    // Holds the server's socket, its state and its runtime files, and is deleted with the test
    // object.
    QTemporaryDir runtime;
    // Both processes stay null until StartSoundServer gets as far as creating them, so check
    // before use.
    QProcess* server = nullptr;
    QProcess* recorder = nullptr;
    QByteArray recorded; // s16le mono, 44100 Hz, from the null sink's monitor
    QString noServer;    // why there is no sound server, empty when there is
};

namespace {

constexpr int kRate = 44100;
constexpr int kHeard = 1000; // the click peaks near 20000
// Between this and kHeard lies a gap that passes neither check, so faint noise is not taken for a
// click or for silence.
constexpr int kSilent = 100;

QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Builds one RIFF chunk: id, length, body. A nonzero declared length replaces the real one, so a
// chunk can claim more than it holds; 0 means the body's own size.
QByteArray Chunk(const QByteArray& id, const QByteArray& body, quint32 declared = 0) {
    QByteArray c = id + Le32(declared ? declared : quint32(body.size())) + body;
    // Chunks start at even offsets, so an odd body gets a pad byte that the length leaves out:
    // "abc" has length 3 but takes 8 + 3 + 1 = 12 bytes.
    if (body.size() & 1)
        c.append('\0');
    return c;
}

// Builds the 16-byte body of a format chunk. The frame size follows from the other values unless
// one is given: 2 channels of 16 bits make 4 bytes, and at 22050 Hz a byte rate of 88200. An
// explicit size is for headers that contradict themselves, and for 4-bit mono, where 4 / 8 would
// round to 0.
QByteArray Fmt(quint16 tag, int channels, int rate, int bits, int blockAlign = -1) {
    const int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
    return Le16(tag) + Le16(quint16(channels)) + Le32(quint32(rate)) + Le32(quint32(rate * align)) +
           Le16(quint16(align)) + Le16(quint16(bits));
}

QByteArray Extensible(quint16 subFormat, int channels, int rate, int bits) {
    QByteArray f = Fmt(0xFFFE, channels, rate, bits);
    // The 22 counts the bytes that follow it: 2 + 4 + 2 on this line and 14 on the next. A change
    // to either line must keep that sum.
    f += Le16(22) + Le16(quint16(bits)) + Le32(0) + Le16(subFormat);
    f += QByteArray::fromHex("000000001000800000aa00389b71");
    return f;
}

const QString kShippedClick = QStringLiteral(NOTELODE_SOURCE_DIR "/data/Prog/click.wav");

// A program folder with the click the program ships.
class ShippedClick : public TestProgramFolder {
public:
    // QFile::copy does not overwrite, so the new folder must not hold a click.wav yet. A failure
    // ends the run through qFatal, because a QVERIFY here would leave only the constructor and let
    // the test go on.
    ShippedClick() {
        if (!QFile::copy(kShippedClick, progPath() + QStringLiteral("/click.wav")))
            qFatal("cannot copy the shipped click");
    }
};

// The RIFF size leaves out its own first 8 bytes but counts "WAVE". A 24-byte format chunk and a
// 12-byte data chunk give 4 + 36 = 40 in a file of 48 bytes.
QByteArray Riff(const QByteArray& chunks) {
    return "RIFF" + Le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace

// A missing server is a warning and not a failure, so the checks that need no sound still run.
void TestSound::initTestCase() {
    noServer = StartSoundServer();
    if (!noServer.isEmpty())
        qWarning("audible checks skipped: %s", qPrintable(noServer));
}

// Returns an empty string once sound is being recorded, otherwise the reason it is not. An early
// return may leave a process running; cleanupTestCase ends it.
QString TestSound::StartSoundServer() {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (pulseaudio.isEmpty() || parec.isEmpty())
        return QStringLiteral("pulseaudio and parec are not installed");
    const QString socket = runtime.path() + QStringLiteral("/native");
    // The changed variables keep the server's files inside the temporary folder, apart from any
    // server of the user's session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime.path() + QStringLiteral("/pulse"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), runtime.path() + QStringLiteral("/state"));

    server = new QProcess(this);
    server->setProcessEnvironment(env);
    // The log goes to stderr, so the channels are merged for readAll below to have something to
    // report when the server fails.
    server->setProcessChannelMode(QProcess::MergedChannels);
    // The server goes with this test, however the test ends.
    server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // A private server with one null sink. norewinds: the monitor must see
    // every sample; after a rewind it would miss the start of a new stream,
    // which is all of a click.
    server->start(
        pulseaudio,
        {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-target=stderr"),
         QStringLiteral("--load=module-null-sink sink_name=notelode_null norewinds=1"),
         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    // This shows only that the process was launched. The socket appearing below is the sign that
    // clients can connect.
    if (!server->waitForStarted(10000))
        return QStringLiteral("pulseaudio did not start: ") + server->errorString();
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(socket)) {
        // A server that has exited ends the wait at once instead of using up the 10 seconds.
        if (server->state() == QProcess::NotRunning || deadline.hasExpired())
            return QStringLiteral("pulseaudio did not come up: ") +
                   QString::fromLocal8Bit(server->readAll());
        QTest::qWait(20);
    }
    // Qt's audio connects on first use, so this reaches every player below.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));

    recorder = new QProcess(this);
    recorder->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The buffer is only ever appended to, so an offset taken earlier stays valid. The connection
    // must exist before the recorder starts.
    connect(recorder, &QProcess::readyReadStandardOutput, this,
            [this] { recorded += recorder->readAllStandardOutput(); });
    recorder->start(parec,
                    {QStringLiteral("--server=unix:") + socket,
                     QStringLiteral("--device=notelode_null.monitor"), QStringLiteral("--raw"),
                     QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                     QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    const QDeadlineTimer recording(10000);
    // The monitor delivers samples of silence even when nothing plays, so 4410 of them prove that
    // the whole chain runs before the first test relies on it.
    while (SamplesAfter(0) < kRate / 10) {
        if (recorder->state() == QProcess::NotRunning || recording.hasExpired())
            return QStringLiteral("parec recorded nothing: ") +
                   QString::fromLocal8Bit(recorder->readAllStandardError());
        // Runs the event loop, which delivers the recorder's output; a plain sleep would leave the
        // buffer empty.
        QTest::qWait(20);
    }
    return {};
}

void TestSound::cleanupTestCase() {
    for (QProcess* p : {recorder, server}) {
        if (p && p->state() != QProcess::NotRunning) {
            // kill only sends the signal. Waiting lets the process end before its QProcess object
            // is destroyed.
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

// The largest distance from zero among the samples from a byte offset on, or 0 when there are
// none.
int TestSound::Peak(qsizetype from) const {
    int peak = 0;
    // A read from the pipe may end in the middle of a sample, so a mark can be odd. It is rounded
    // down to a sample's start, 4411 to 4410, and a half sample at the end is left out.
    for (qsizetype i = from & ~qsizetype(1); i + 1 < recorded.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(recorded.constData() + i))));
    return peak;
}

void TestSound::soundFilePath_data() {
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("played");
    QTest::newRow("folder") << QStringLiteral("/opt/Notes/Data")
                            << QStringLiteral("/opt/Notes/Data/Prog/click.wav");
    // A slash at the end of the folder must not be doubled in the path.
    QTest::newRow("folder with its slash")
        << QStringLiteral("/opt/Notes/Data/") << QStringLiteral("/opt/Notes/Data/Prog/click.wav");
    QTest::newRow("root folder") << QStringLiteral("/") << QStringLiteral("/Prog/click.wav");
    QTest::newRow("per-user folder")
        << QStringLiteral("/home/ann/.local/share/Notelode/Data")
        << QStringLiteral("/home/ann/.local/share/Notelode/Data/Prog/click.wav");
}

void TestSound::soundFilePath() {
    QFETCH(QString, dataFolder);
    QFETCH(QString, played);
    CountingSoundPlayer player;
    const modSound sound(player, DataFolder(dataFolder));
    sound.PlaySoundFile(QStringLiteral("click.wav"));
    // Comparing the whole list also fails when the sound is played twice or not at all.
    QCOMPARE(player.played, QStringList{played});
}

// Rows that are not playable fill the last four columns with placeholders, which parseWave does
// not compare.
void TestSound::parseWave_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("playable");
    QTest::addColumn<WaveSound::Sample>("sample");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("pcm");
    using S = WaveSound::Sample;
    const QByteArray four("\x01\x02\x03\x04", 4);
    QTest::newRow("16-bit mono") << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("data", four))
                                 << true << S::Int16 << 1 << 22050 << four;
    QTest::newRow("8-bit stereo") << Riff(Chunk("fmt ", Fmt(1, 2, 8000, 8)) +
                                          Chunk("data", "\x80\x81\x82\x83"))
                                  << true << S::UInt8 << 2 << 8000
                                  << QByteArray("\x80\x81\x82\x83");
    // Each 3-byte sample gains a zero byte at its low end: 01 02 03 becomes 00 01 02 03, the same
    // loudness on the wider scale. The length 8 is spelled out because the expected bytes begin
    // with a zero, which would end a plain string.
    QTest::newRow("24-bit widened to 32")
        << Riff(Chunk("fmt ", Fmt(1, 1, 48000, 24)) + Chunk("data", "\x01\x02\x03\x04\x05\x06"))
        << true << S::Int32 << 1 << 48000 << QByteArray("\x00\x01\x02\x03\x00\x04\x05\x06", 8);
    QTest::newRow("32-bit float") << Riff(Chunk("fmt ", Fmt(3, 1, 44100, 32)) + Chunk("data", four))
                                  << true << S::Float << 1 << 44100 << four;
    // Here the general tag says nothing about the samples; the sub-format inside the extension
    // makes them PCM.
    QTest::newRow("extensible pcm")
        << Riff(Chunk("fmt ", Extensible(1, 1, 44100, 16)) + Chunk("data", four)) << true
        << S::Int16 << 1 << 44100 << four;
    // A reader that forgets the pad byte after "abc" looks for the next chunk one byte too early
    // and never finds the samples.
    QTest::newRow("odd chunk before the samples")
        << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("LIST", "abc") + Chunk("data", four))
        << true << S::Int16 << 1 << 22050 << four;
    // The chunk claims 100 bytes but has 3; chopped(1) takes off the pad byte that Chunk added.
    // With frames of 2 bytes, the third byte is half a sample and must be dropped.
    QTest::newRow("samples cut short keep whole frames")
        << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("data", "\x01\x02\x03", 100)).chopped(1)
        << true << S::Int16 << 1 << 22050 << QByteArray("\x01\x02");
    QTest::newRow("not a wave file")
        << QByteArray("ID3 this is an mp3") << false << S::Int16 << 0 << 0 << QByteArray();
    QTest::newRow("compressed adpcm")
        << Riff(Chunk("fmt ", Fmt(2, 1, 22050, 4, 256)) + Chunk("data", four)) << false << S::Int16
        << 0 << 0 << QByteArray();
    QTest::newRow("no format chunk")
        << Riff(Chunk("data", four)) << false << S::Int16 << 0 << 0 << QByteArray();
    QTest::newRow("no samples") << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("data", ""))
                                << false << S::Int16 << 0 << 0 << QByteArray();
    // Two channels of 16 bits need 4 bytes per frame, but the header says 2.
    QTest::newRow("block size does not match")
        << Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16, 2)) + Chunk("data", four)) << false << S::Int16
        << 0 << 0 << QByteArray();
    // Without channels the computed frame size is 0, which a parser must refuse before it divides
    // by it.
    QTest::newRow("no channels") << Riff(Chunk("fmt ", Fmt(1, 0, 22050, 16)) + Chunk("data", four))
                                 << false << S::Int16 << 0 << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << S::Int16 << 0 << 0 << QByteArray();
}

void TestSound::parseWave() {
    QFETCH(QByteArray, file);
    QFETCH(bool, playable);
    const std::optional<WaveSound> sound = ParseWave(file);
    QCOMPARE(sound.has_value(), playable);
    // A refused file has no value to look into, so the remaining columns are not fetched.
    if (!playable)
        return;
    QFETCH(WaveSound::Sample, sample);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(QByteArray, pcm);
    QCOMPARE(sound->sample, sample);
    QCOMPARE(sound->channels, channels);
    QCOMPARE(sound->sampleRate, rate);
    QCOMPARE(sound->pcm, pcm);
}

// Reads the real file from the source tree, so a new click in a format ParseWave refuses fails
// here even without a sound server.
void TestSound::shippedClickParses() {
    QFile click(kShippedClick);
    QVERIFY(click.open(QIODevice::ReadOnly));
    const std::optional<WaveSound> sound = ParseWave(click.readAll());
    QVERIFY(sound);
    QVERIFY(sound->pcm.size() > 0);
}

void TestSound::clickIsHeard_data() {
    QTest::addColumn<int>("presses");
    QTest::newRow("one press") << 1;
    QTest::newRow("quick presses") << 5;
}

void TestSound::clickIsHeard() {
    QFETCH(int, presses);
    if (!noServer.isEmpty())
        QSKIP(qPrintable(noServer));
    const ShippedClick folder;
    QtSoundPlayer player;
    const modSound sound(player, folder.data());
    // Taken before the first press, so the start of a short click cannot fall ahead of the mark.
    const qsizetype mark = recorded.size();
    for (int press = 0; press < presses; ++press)
        sound.PlaySoundFile(QStringLiteral("click.wav"));
    // Every press was handed to the audio system while the earlier ones
    // were still playing: none waited for another to end.
    QCOMPARE(player.ActiveSounds(), presses);
    // Each try runs the event loop and measures the longer recording again. The peak shows that a
    // click came through, not how many did; the count above covers that.
    QTRY_VERIFY_WITH_TIMEOUT(Peak(mark) > kHeard, 10000);
    // Once played, the outputs are given back.
    QTRY_COMPARE_WITH_TIMEOUT(player.ActiveSounds(), 0, 10000);
}

void TestSound::unplayableFilesStaySilent_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("not a wave file") << QStringLiteral("garbage");
    QTest::newRow("compressed wave") << QStringLiteral("adpcm");
    // Opening a fifo for reading normally waits for a writer, and none comes here, so a player
    // that opened it that way would hang.
    QTest::newRow("fifo in its place") << QStringLiteral("fifo");
    QTest::newRow("folder in its place") << QStringLiteral("folder");
}

void TestSound::unplayableFilesStaySilent() {
    QFETCH(QString, kind);
    TestProgramFolder folder;
    const QString path = folder.progPath() + QStringLiteral("/click.wav");
    // The "missing" row matches no branch, which leaves the folder without a click.wav.
    if (kind == QStringLiteral("garbage"))
        folder.writeFile(QStringLiteral("Data/Prog/click.wav"), QByteArray(4096, '\x7F'));
    else if (kind == QStringLiteral("adpcm"))
        folder.writeFile(QStringLiteral("Data/Prog/click.wav"),
                         Riff(Chunk("fmt ", Fmt(2, 1, 22050, 4, 256)) +
                              Chunk("data", QByteArray(4096, '\x55'))));
    else if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QStringLiteral("folder"))
        QVERIFY(QDir().mkpath(path));

    QtSoundPlayer player;
    const modSound sound(player, folder.data());
    const qsizetype mark = recorded.size();
    sound.PlaySoundFile(QStringLiteral("click.wav"));
    // Holds with or without a server, so it comes before the audible part.
    QCOMPARE(player.ActiveSounds(), 0);
    if (!noServer.isEmpty())
        return;
    // Nothing in its place either: no default sound, no noise.
    QTRY_VERIFY_WITH_TIMEOUT(SamplesAfter(mark) > kRate / 2, 10000);
    // Peak is 0 for an empty range, so this means something only after the wait above has gathered
    // more than 22050 samples, half a second.
    QVERIFY(Peak(mark) < kSilent);
}

void TestSound::firstSoundIsQuiet_data() {
    QTest::addColumn<bool>("withServer");
    QTest::newRow("no sound server") << false;
    QTest::newRow("private sound server") << true;
}

// The first sound of a process is where Qt's audio looks for the server:
// with none, as on a machine that runs none, the click is silent and so is
// stderr; with one, the output is found and stderr stays as quiet. Other
// messages still reach stderr.
void TestSound::firstSoundIsQuiet() {
    // The sound is played in a process of its own, because an earlier test may already have
    // connected this one to the server.
    QFETCH(bool, withServer);
    if (withServer && !noServer.isEmpty())
        QSKIP(qPrintable(noServer));
    const QTemporaryDir nowhere; // a runtime folder with no server's socket
    QVERIFY(nowhere.isValid());
    // Includes the PULSE_SERVER that StartSoundServer set, which is how the row with a server
    // reaches the private one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // As the program runs: no logging rules of the tests.
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    if (!withServer) {
        // No server named, none in the runtime folder or on a display, and
        // none spawned for the probe (libpulse would start one for a user).
        for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), nowhere.path());
        const QString conf = nowhere.path() + QStringLiteral("/client.conf");
        QFile file(conf);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("autospawn = no\n") > 0);
        // Closing writes out what QFile still buffers, so the probe finds the setting in the file.
        file.close();
        env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), conf);
    }
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(SOUND_PROBE), {kShippedClick});
    QVERIFY(probe.waitForFinished(30000));
    // Comes before the exit code, which has no meaning after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    // The two streams are kept apart: stdout tells which output was found, stderr shows what a
    // user would see. Without a server stdout must be exactly "output: none"; with one it must be
    // anything else.
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
    // The audio system was asked and answered as the server's presence says.
    QVERIFY2((out == QStringLiteral("output: none\n")) != withServer, qPrintable(out));
    QVERIFY2(!err.contains(QStringLiteral("PulseAudio"), Qt::CaseInsensitive), qPrintable(err));
    // Shows that stderr is really captured; otherwise an empty one would pass the check above for
    // the wrong reason.
    QVERIFY2(err.contains(QStringLiteral("sound probe: played\n")), qPrintable(err));
}

NOTELODE_TEST_MAIN(TestSound)
#include "test_sound.moc"
