#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes, not text: a folder can hold `caf\xE9.txt`
// (from an old archive) beside `café.txt`. The program carries names as
// QString, so each byte that is not part of valid UTF-8 is kept as the lone
// surrogate U+DC80..U+DCFF (which valid UTF-8 never decodes to) and given
// back as the same byte. Every path handed to a system call goes through
// NativeFileName, every name read from the system through FileNameFromNative;
// QFile::encodeName would turn those bytes into U+FFFD and lose them.
QString FileNameFromNative(QByteArrayView bytes);
QByteArray NativeFileName(QStringView name);

// The name as a person should see it: a kept invalid byte shows as `\xE9`,
// so two names that differ only there never look the same.
QString VisibleFileName(QStringView name);
