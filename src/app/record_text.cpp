#include "record_text.h"

#include "document/record_file.h"

bool RecordTextPieces(const QString& path, TextPieces& pieces) {
    return ReadRecordText(path, pieces).ok();
}

namespace {

class WholeText : public TextPieces {
public:
    QString text;
    void Restart() override { text.clear(); }
    bool Take(QStringView piece) override {
        text += piece;
        return true;
    }
};

} // namespace

std::optional<QString> RecordText(const QString& path) {
    WholeText whole;
    if (!RecordTextPieces(path, whole))
        return std::nullopt;
    return std::move(whole.text);
}
