#pragma once

#include <QCoreApplication>
#include <QString>

// The program's own texts, in one place for every window that shows them.
namespace product {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 5;

// The title is also the executable's name and the settings' application name.
inline const QString kTitle = QStringLiteral("Notelode");

inline QString VersionNumbers() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}
inline QString VersionText() {
    return QCoreApplication::translate("product", "Version ") + VersionNumbers();
}

inline const QString kMaker = QStringLiteral("Notelode Project");
inline const QString kAuthorCredit =
    QStringLiteral(QT_TRANSLATE_NOOP("product", "by the Notelode developers"));
inline const QString kCopyright =
    QStringLiteral(QT_TRANSLATE_NOOP("product", "Copyright (c) 2026 Notelode"));
inline const QString kRightsNotice = QStringLiteral(QT_TRANSLATE_NOOP(
    "product", "Written by the Notelode developers. Free software: use, copy and share it."));
inline const QString kPlatform = QStringLiteral("Windows 98-XP");

inline const QString kHomePage = QStringLiteral("https://notelode.example.org/");
inline const QString kHomePageText = QStringLiteral("notelode.example.org");
inline const QString kDownloadAddress = QStringLiteral("https://notelode.example.org/download/");
inline const QString kContactMail = QStringLiteral("bugs@notelode.example.org");

// One of the texts above marked for translation, in the user's language.
inline QString Translated(const QString& text) {
    return QCoreApplication::translate("product", text.toUtf8().constData());
}

// The About window's credits and its request for bug reports.
inline const QString kConceptCredit =
    QStringLiteral(QT_TRANSLATE_NOOP("product", "Concept: the Notelode Project team"));
inline const QString kProgrammingCredit =
    QStringLiteral(QT_TRANSLATE_NOOP("product", "Programming: the Notelode developers"));
inline const QString kDesignCredit =
    QStringLiteral(QT_TRANSLATE_NOOP("product", "Design: the Notelode artwork group"));
inline const QString kBugReportRequest =
    QStringLiteral(QT_TRANSLATE_NOOP("product", "Please report any bug you find by e-mail to:"));

} // namespace product
