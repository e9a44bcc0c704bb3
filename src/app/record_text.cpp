/*
 * Reads a record file and returns its text, preferring the rich document when there is one.
 */
#include "record_text.h"

#include "document/record_file.h"

std::optional<QString> RecordText(const QString& path) {
    RecordContent content;
    if (!ReadRecordFile(path, content).ok())
        return std::nullopt;
    if (content.rich)
        return content.rich->toPlainText();
    return std::move(content.lines);
}
