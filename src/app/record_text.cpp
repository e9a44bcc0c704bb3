/*
 * Reads a record's text through ReadRecordText, in pieces or whole; a failed read yields no
 * partial text.
 */
#include "record_text.h"

#include "document/record_file.h"

bool RecordTextPieces(const QString& path, TextPieces& pieces) {
    return ReadRecordText(path, pieces).ok();
}

std::optional<QString> RecordText(const QString& path) {
    WholeTextPieces whole;
    if (!RecordTextPieces(path, whole))
        return std::nullopt;
    return std::move(whole.text);
}
