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

// The name with each kept invalid byte as `\xE9`, so two names that differ
// only there never look the same. What a person is shown is ShownFileName.
QString VisibleFileName(QStringView name);

// A file name as the program shows it wherever it names a file: in its list,
// questions and error messages and on the terminal. A byte that is not UTF-8
// shows as `\xE9` (VisibleFileName), and a character that would not
// show as itself as `\u000A`: control characters (a line break in a name
// would make a question show two lines, one of them looking like another
// name) and format characters such as the right-to-left override, which
// shows `\u202Etxt.exe` as "exe.txt".
QString ShownFileName(const QString& fileName);

// The last part of a path (what follows its last '/'), found by its text
// alone, so a kept invalid byte never meets Qt's own file name codec, which
// would turn it into U+FFFD.
QString LastPathPart(const QString& path);
