#include "record_text.h"

#include "document/rtf_reader.h"
#include "platform/safe_file.h"
#include "platform/text_codec.h"

#include <QTextDocument>

std::optional<QString> RecordText(const QString& path) {
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes).ok())
        return std::nullopt;
    if (IsRichText(bytes)) {
        QTextDocument doc;
        ReadRtf(bytes, doc);
        return doc.toPlainText();
    }
    return DecodeText(bytes).text;
}
