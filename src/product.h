#pragma once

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
    return QStringLiteral("Version ") + VersionNumbers();
}

inline const QString kMaker = QStringLiteral("Notelode Project");
inline const QString kAuthorCredit = QStringLiteral("by the Notelode developers");
inline const QString kCopyright = QStringLiteral("Copyright (c) 2026 Notelode");
inline const QString kRightsNotice =
    QStringLiteral("Written by the Notelode developers. Free software: use, copy and share it.");
inline const QString kPlatform = QStringLiteral("Windows 98-XP");

inline const QString kHomePage = QStringLiteral("https://notelode.example.org/");
inline const QString kHomePageText = QStringLiteral("notelode.example.org");
inline const QString kDownloadAddress = QStringLiteral("https://notelode.example.org/download/");
inline const QString kContactMail = QStringLiteral("bugs@notelode.example.org");

// The About window's credits and its request for bug reports.
inline const QString kConceptCredit = QStringLiteral("Concept: the Notelode Project team");
inline const QString kProgrammingCredit = QStringLiteral("Programming: the Notelode developers");
inline const QString kDesignCredit = QStringLiteral("Design: the Notelode artwork group");
inline const QString kBugReportRequest =
    QStringLiteral("Please report any bug you find by e-mail to:");

} // namespace product
