// Starts Qt as the program does, with the program's command line, and
// prints the widget style it ended up with: the start's own steps, without
// the windows.
#include "app/command_line.h"
#include "app/qt_start.h"

#include <QApplication>
#include <QStyle>

#include <cstdio>

int main(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine(ArgumentsFromNative(argc, argv));
    if (commandLine.action != CommandLine::Action::Start)
        return 2;
    QtArguments qtArguments(commandLine, argv);
    QApplication app(qtArguments.Count(), qtArguments.Values());
    SetUpApplication(commandLine);
    std::printf("%s\n%s\n", qPrintable(QApplication::style()->name()),
                qPrintable(commandLine.dataFolder));
    return 0;
}
