#pragma once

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
};

// arguments: the program's name, then its arguments. Qt's own options
// (-platform, -style...) are not taken: their environment variables
// (QT_QPA_PLATFORM, QT_STYLE_OVERRIDE...) do the same.
CommandLine ParseCommandLine(const QStringList& arguments);

// The arguments as the system gives them; a name's bytes that are not
// valid UTF-8 are kept, so --data can name any folder.
QStringList ArgumentsFromNative(int argc, const char* const* argv);

inline constexpr int kUsageErrorStatus = 2;
