#include "qt_start.h"

#include "product.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

#include <sys/stat.h>

QtArguments::QtArguments(const CommandLine& commandLine, char** argv) {
    values.push_back(argv[0]);
    for (const int i : commandLine.qtArguments)
        values.push_back(argv[i]);
    count = int(values.size());
    values.push_back(nullptr);
}

void UseOnlyTheSessionsBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 &&
        S_ISSOCK(st.st_mode))
        return;
    // An address of no known transport: a connection fails at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

void SetUpApplication(const CommandLine& commandLine) {
    QApplication::setApplicationName(product::kTitle);
    QApplication::setApplicationVersion(product::VersionNumbers());
    // Docks and task bars match the window to its menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.notelode"));
    if (!commandLine.styleGiven && qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/notelode/notelode.png")));
}
