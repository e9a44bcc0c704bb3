#include "test_env.h"

#include "platform/file_names.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The tests compare the English texts, whatever language the user
    // running them speaks; the programs they start inherit it.
    ::setenv("LANGUAGE", "en", 1);
    if (!::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    std::atexit([] { QDir(QString::fromLocal8Bit(home)).removeRecursively(); });
}

TestProgramFolder::TestProgramFolder() {
    QDir().mkpath(progPath());
}

TestProgramFolder::~TestProgramFolder() {
    // QTemporaryDir removes names through Qt's file name codec and cannot
    // remove a file whose name is not valid UTF-8; the tree goes by its bytes.
    const auto removeOne = [](const char* path, const struct stat*, int, FTW*) {
        // Folders come after their contents, since remove takes just empty ones, and links are
        // removed without being followed. The 0 returned keeps the walk going past a failure.
        std::remove(path);
        return 0;
    };
    ::nftw(QFile::encodeName(dir.path()).constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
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
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString TestProgramFolder::writeFileByBytes(const QByteArray& relativePath,
                                            const QByteArray& bytes) const {
    // The name reaches open byte for byte, so it need not be valid UTF-8. Unlike writeFile, this
    // creates no folders: the parent must exist.
    const QByteArray full = QFile::encodeName(dir.path()) + '/' + relativePath;
    const int fd = ::open(full.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write test file %s", full.constData());
    ::close(fd);
    return FileNameFromNative(full);
}

bool TestProgramFolder::existsByBytes(const QByteArray& relativePath) const {
    struct stat st {};
    // lstat looks at the entry itself, so a dangling link counts as existing.
    return ::lstat((QFile::encodeName(dir.path()) + '/' + relativePath).constData(), &st) == 0;
}
