#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// Where the program's own translations are looked for, first found first:
// translations/ beside the executable (the build tree, a portable copy),
// then the installed share/notelode/translations.
QStringList TranslationFolders(const QString& programFolder);

// Installs the program's translation and Qt's own (the standard buttons'
// texts) for the user's languages (LANGUAGE, LC_MESSAGES, LANG, in the
// order QLocale::system().uiLanguages() gives them). A language without a
// translation keeps the English texts. The translators live as long as
// the application. Needs a QCoreApplication.
void InstallTranslations(QCoreApplication& app, const QString& programFolder);
