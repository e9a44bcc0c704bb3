/*
 * Chooses whether a document's default font asks Qt to skip text shaping, and keeps that choice in
 * step with the text. The whole text is scanned at construction, unless the caller brings the
 * answer, and again when a change spans the document. Smaller edits have only their added text
 * scanned, and can turn shaping on but not off.
 */
#include "shaping_policy.h"

#include "layout/formats_only.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// The range test relies on the order of QChar::Script's enumerators.
bool ShapedAnyway(QChar::Script script) {
    // The scripts that Qt shapes whatever the font asks.
    return (script >= QChar::Script_Syriac && script <= QChar::Script_Sinhala) ||
           script == QChar::Script_Khmer || script == QChar::Script_Nko;
}

// Scripts not listed fall to false, Script_Inherited among them, which is how a combining mark
// such as U+0301 comes to ask for the shaper.
bool SimpleScript(QChar::Script script) {
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Armenian:
    case QChar::Script_Georgian:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
    case QChar::Script_Cherokee:
    case QChar::Script_Ethiopic:
    case QChar::Script_CanadianAboriginal:
    case QChar::Script_Ogham:
    case QChar::Script_Runic:
        return true;
    default:
        return false;
    }
}

constexpr char16_t kZeroWidthNonJoiner = 0x200C;
constexpr char16_t kZeroWidthJoiner = 0x200D;

} // namespace

bool NeedsShaping(QStringView text) {
    for (const QChar c : text) {
        // Below the first combining mark everything is plain.
        if (c.unicode() < 0x0300)
            continue;
        // Characters outside the first plane are mostly emoji, whose
        // sequences only the shaper joins.
        if (c.isSurrogate() || c.unicode() == kZeroWidthNonJoiner ||
            c.unicode() == kZeroWidthJoiner)
            return true;
        const QChar::Script script = c.script();
        if (!SimpleScript(script) && !ShapedAnyway(script))
            return true;
    }
    return false;
}

namespace {

// Block by block: the whole text at once would be a second copy of a large
// record just as it is loaded.
bool DocumentNeedsShaping(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (NeedsShaping(block.text()))
            return true;
    }
    return false;
}

} // namespace

ShapingFollowsText::ShapingFollowsText(QTextDocument* document, std::optional<bool> needsShaping)
    : QObject(document), document(document) {
    SetShaping(*document, needsShaping ? *needsShaping : DocumentNeedsShaping(*document));
    connect(document, &QTextDocument::contentsChange, this, &ShapingFollowsText::Changed);
}

void ShapingFollowsText::Changed(int from, int removed, int added) {
    Q_UNUSED(removed);
    // The text is as it was.
    if (FormatsOnlyChange::Active(*document))
        return;
    // characterCount() includes the final paragraph separator: "abc" counts 4, so 3 characters
    // added at 0 are the whole text. An emptied document counts 1 and passes with none added.
    if (from == 0 && added >= document->characterCount() - 1) {
        SetShaping(*document, DocumentNeedsShaping(*document));
        return;
    }
    // With shaping already on, or nothing added, the edit cannot create a new need, so the scan is
    // spared.
    if (!(document->defaultFont().styleStrategy() & QFont::PreferNoShaping) || added <= 0)
        return;
    QTextCursor changed(document);
    changed.setPosition(from);
    // The last position a cursor can take is characterCount() - 1, and `added` may reach past it.
    changed.setPosition(std::min(from + added, document->characterCount() - 1),
                        QTextCursor::KeepAnchor);
    if (NeedsShaping(changed.selectedText()))
        SetShaping(*document, true);
}

void SetShaping(QTextDocument& document, bool shaping) {
    QFont font = document.defaultFont();
    // The flag means no shaping, so differing from `shaping` means the font is already as wanted;
    // returning spares a new layout of the document.
    if (bool(font.styleStrategy() & QFont::PreferNoShaping) != shaping)
        return;
    font.setStyleStrategy(shaping ? QFont::PreferDefault : QFont::PreferNoShaping);
    document.setDefaultFont(font);
}
