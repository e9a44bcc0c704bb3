#pragma once

#include "app/command_line.h"

#include <vector>

// What QApplication is given of the command line: the program's name and
// Qt's own options, in their order, with the bytes the system gave them.
class QtArguments {
public:
    QtArguments(const CommandLine& commandLine, char** argv);
    int& Count() { return count; }
    char** Values() { return values.data(); }

private:
    std::vector<char*> values;
    int count = 0;
};

// Without a session bus (none named, none at $XDG_RUNTIME_DIR/bus), libdbus
// would start one for Qt's accessibility bridge (dbus-launch --autolaunch)
// that goes on running after the program ends. The program needs no bus the
// session did not give it, so it says there is none. Called before
// QApplication is made.
void UseOnlyTheSessionsBus();

// The application's names, its window icon and its style: the program's own
// look (Fusion) unless the command line (-style) or QT_STYLE_OVERRIDE asked
// for another. Called once QApplication is made.
void SetUpApplication(const CommandLine& commandLine);
