#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What other programs do to a record file while Notelode has it open: an
// editor that appends or rewrites it in place, a sync client that replaces
// it through a rename, a user who deletes it or puts something else in its
// place. Each is done with the system calls those programs use.
namespace outsideChange {

// The kinds that ChangeFromOutside knows, by name.
inline const QString kAppendInPlace = QStringLiteral("append in place");
inline const QString kSameSizeSameTime = QStringLiteral("same size and time, other bytes");
inline const QString kReplaceViaRename = QStringLiteral("replace via rename");
inline const QString kSameContentViaRename = QStringLiteral("same content via rename");
inline const QString kSameContentInPlace = QStringLiteral("same content in place");
inline const QString kTouch = QStringLiteral("touch without change");
inline const QString kDelete = QStringLiteral("delete");
inline const QString kLinkToCopy = QStringLiteral("link to an identical copy elsewhere");
inline const QString kFolder = QStringLiteral("folder");
inline const QString kFifo = QStringLiteral("fifo");
inline const QString kSocket = QStringLiteral("socket");
inline const QString kDevice = QStringLiteral("device");

// The bytes `path` holds after the change, when it is still a file of its
// own: the text other programs put there.
QByteArray ContentAfter(const QString& how, const QByteArray& before);

// Does it; false when this system or user cannot (a device node needs root).
bool ChangeFromOutside(const QString& how, const QString& path);

// The same, done by a process of its own: `helper` is the
// outside_change_helper program. Returns once that process has ended.
bool ChangeFromAnotherProcess(const QString& helper, const QString& how, const QString& path);

} // namespace outsideChange
