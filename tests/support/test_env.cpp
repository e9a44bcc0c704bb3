#include "test_env.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

void PrepareTestEnvironment() {
    // Not a QTemporaryDir: it must outlive QApplication, and the folder is
    // removed at exit by the lambda below.
    static QByteArray home;
    QByteArray templ = QDir::tempPath().toLocal8Bit() + "/notelode-test-home-XXXXXX";
    if (char* made = ::mkdtemp(templ.data()))
        home = made;
    ::setenv("HOME", home.constData(), 1);
    for (const char* var :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QByteArray sub = home + "/" + var;
        QDir().mkpath(QString::fromLocal8Bit(sub));
        ::setenv(var, sub.constData(), 1);
    }
    if (!::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    std::atexit([] { QDir(QString::fromLocal8Bit(home)).removeRecursively(); });
}

TestProgramFolder::TestProgramFolder() {
    QDir().mkpath(progPath());
}

QString TestProgramFolder::writeFile(const QString& relativePath, const QByteArray& bytes) const {
    const QString full = dir.path() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(full));
    return full;
}

QByteArray TestProgramFolder::readFile(const QString& relativePath) const {
    QFile f(dir.path() + QLatin1Char('/') + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
