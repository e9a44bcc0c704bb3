/*
 * Offers a copied selection as plain text, HTML, Markdown or ODF. The constructor takes the
 * fragment, the codes of its characters and a format for each code, so a later request reads only
 * these members. The three rich flavours first pass through Merge, which replaces the fragment
 * they share; other requests go to the base class.
 */
#include "coloured_copy.h"

#include "layout/view_formats.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

namespace {
const QString kHtml = QStringLiteral("text/html");
const QString kMarkdown = QStringLiteral("text/markdown");
const QString kOdf = QStringLiteral("application/vnd.oasis.opendocument.text");
} // namespace

ColouredCopy::ColouredCopy(const QTextCursor& selection, const ViewFormats& formats)
    : fragment(selection),
      codes(formats.CodesOf(selection.selectionStart(), selection.selectionEnd())) {
    // Covers each quint8 value, so Merge can index the palette by code unchecked.
    for (int code = 0; code < 256; ++code)
        palette.push_back(formats.FormatOf(quint8(code)));
    setText(fragment.toPlainText());
}

QStringList ColouredCopy::formats() const {
    return {QStringLiteral("text/plain"), kHtml, kMarkdown, kOdf};
}

QVariant ColouredCopy::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType == kHtml) {
        Merge();
        return fragment.toHtml();
    }
    if (mimeType == kMarkdown) {
        Merge();
        return fragment.toMarkdown();
    }
    if (mimeType == kOdf) {
        Merge();
        QBuffer buffer;
        QTextDocumentWriter writer(&buffer, "ODF");
        writer.write(fragment);
        return buffer.data();
    }
    return QMimeData::retrieveData(mimeType, type);
}

void ColouredCopy::Merge() const {
    // Set before the work, so a second rich flavour reuses the merged fragment.
    if (std::exchange(merged, true))
        return;
    // The selection's characters stand at the same places from the copy's
    // start as from the selection's.
    QTextDocument copy;
    copy.setUndoRedoEnabled(false);
    QTextCursor cursor(&copy);
    cursor.insertFragment(fragment);
    // characterCount includes the final paragraph separator: a copy holding "abc" counts 4, so at
    // most 3 codes are used.
    const size_t length = std::min(codes.size(), size_t(copy.characterCount() - 1));
    ViewFormats::ForEachRun(std::span(codes).first(length), [&](int from, int to, quint8 code) {
        // Code 0 keeps the fragment's own format.
        if (code == 0)
            return;
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(palette[code]);
    });
    cursor.select(QTextCursor::Document);
    fragment = QTextDocumentFragment(cursor);
}
