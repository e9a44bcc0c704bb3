#include "qt_start.h"

#include "product.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

QtArguments::QtArguments(const CommandLine& commandLine, char** argv) {
    values.push_back(argv[0]);
    for (const int i : commandLine.qtArguments)
        values.push_back(argv[i]);
    count = int(values.size());
    values.push_back(nullptr);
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
