#include "formats_only.h"

#include <QVariant>

namespace {
// How many are alive for the document, as a property of its own.
constexpr char kProperty[] = "notelodeFormatsOnly";

void Count(QTextDocument& document, int delta) {
    document.setProperty(kProperty, document.property(kProperty).toInt() + delta);
}
} // namespace

FormatsOnlyChange::FormatsOnlyChange(QTextDocument& document) : document(&document) {
    Count(document, 1);
}

FormatsOnlyChange::~FormatsOnlyChange() {
    if (document)
        Count(*document, -1);
}

bool FormatsOnlyChange::Active(const QTextDocument& document) {
    return document.property(kProperty).toInt() > 0;
}
