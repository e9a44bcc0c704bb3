/*
 * Installs the program's translation from the first folder that has one for the system's
 * languages, and Qt's own only after that succeeded.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList TranslationFolders(const QString& programFolder) {
    return {programFolder + QStringLiteral("/translations"),
            QDir::cleanPath(programFolder + QLatin1Char('/') +
                            QStringLiteral(NOTELODE_TRANSLATIONS_FROM_BINDIR))};
}

namespace {

// QTranslator tries the locale's languages in turn with ever shorter names, such as
// notelode_de_DE.qm and then notelode_de.qm. False means that no folder had a match.
bool Install(QCoreApplication& app, const QString& name, const QStringList& folders) {
    const QLocale locale = QLocale::system();
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&app);
        if (translator->load(locale, name, QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
        // The application owns the translator as its parent, so one that did not load would
        // otherwise linger until exit.
        delete translator;
    }
    return false;
}

} // namespace

void InstallTranslations(QCoreApplication& app, const QString& programFolder) {
    // Qt's own only with the program's, so a window never mixes languages
    // where the program itself is not translated.
    if (Install(app, QStringLiteral("notelode"), TranslationFolders(programFolder)))
        Install(app, QStringLiteral("qtbase"),
                {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
}
