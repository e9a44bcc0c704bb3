#pragma once

#include "platform/data_folder.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Points HOME and the XDG folders at a fresh temporary folder before Qt
// starts, so no test can read or write the user's real settings or files.
void PrepareTestEnvironment();

// A program folder of its own for one test: <root>/Data and <root>/Data/Prog.
class TestProgramFolder {
public:
    TestProgramFolder();
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;
    QString path() const { return dir.path(); }
    QString dataPath() const { return dir.path() + QStringLiteral("/Data"); }
    QString progPath() const { return dir.path() + QStringLiteral("/Data/Prog"); }
    // The program's folder as the windows are given it: <root>/Data.
    DataFolder data() const { return DataFolder(dataPath()); }
    // Writes a file below the program folder (relative path), creating folders.
    QString writeFile(const QString& relativePath, const QByteArray& bytes) const;
    QByteArray readFile(const QString& relativePath) const;
    // The same for a path given as bytes, which need not be UTF-8; returns
    // the full path as the program carries it (see file_names.h).
    QString writeFileByBytes(const QByteArray& relativePath, const QByteArray& bytes) const;
    // Whether a file of that byte path exists below the program folder.
    bool existsByBytes(const QByteArray& relativePath) const;

private:
    QTemporaryDir dir;
};

#define NOTELODE_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv) {                                                              \
        PrepareTestEnvironment();                                                                  \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
