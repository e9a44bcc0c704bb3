#pragma once

#include "platform/text_codec.h"

#include <QString>
#include <optional>

// A record's text as Open shows it: a plain text file decoded in its
// encoding, a rich text file as its plain text, handed to `pieces` a bounded
// piece at a time (see ReadRecordText). False when the file cannot be read.
// Safe to call on any thread: it touches no window.
bool RecordTextPieces(const QString& path, TextPieces& pieces);

// The same text whole, or nothing when the file cannot be read.
std::optional<QString> RecordText(const QString& path);
