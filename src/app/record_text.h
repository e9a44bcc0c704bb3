#pragma once

#include <QString>
#include <optional>

// A record's text as Open shows it: a plain text file decoded in its
// encoding, a rich text file as its plain text. Nothing when the file cannot
// be read. Safe to call on any thread: it touches no window.
std::optional<QString> RecordText(const QString& path);
