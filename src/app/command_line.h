#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the command line asks for. It is read before any window opens (and
// before the window system is reached), so --help and --version work
// without a display and a mistake stops the program with status 2.
struct CommandLine {
    enum class Action { Start, Help, Version, UsageError };
    Action action = Action::Start;
    // --data DIR: the folder to keep the records in; empty when not given.
    QString dataFolder;
    // The help or version text for stdout, or the usage error for stderr.
    QString output;
    // Where in the arguments Qt's own options stand (-style Windows,
    // -platform offscreen, -reverse...), each with its value; they are for
    // QApplication, the rest is the program's.
    QList<int> qtArguments;
    // One of them chooses the widget style.
    bool styleGiven = false;
};

// arguments: the program's name, then its arguments. Qt's own options are
// set apart for QApplication first, with or without their second dash and
// with their value after a space or an '='. `--data` always takes the next
// argument as its folder, whatever it looks like, and after `--` nothing is
// an option.
CommandLine ParseCommandLine(const QStringList& arguments);

// The arguments as the system gives them; a name's bytes that are not
// valid UTF-8 are kept, so --data can name any folder.
QStringList ArgumentsFromNative(int argc, const char* const* argv);

inline constexpr int kUsageErrorStatus = 2;
