/*
 * Offers a range of a document as plain text that is worked out only when it is asked for. The
 * constructor watches the document: the first change that is not one of formats only sets
 * `changed`, which formats() and retrieveData() check before they answer, and queues the clearing
 * of the clipboard's selection.
 */
#include "window_selection.h"

#include "layout/formats_only.h"
#include "layout/piece_joins.h"
#include "platform/text_offsets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <vector>

namespace {

const QString kPlainText = QStringLiteral("text/plain");

} // namespace

QString PlainTextOfRange(const QTextDocument& doc, int from, int to) {
    std::vector<qint64> joins;
    const QString chars = DocumentChars(doc, from, to, &joins);
    QString text = ToCrLfText(chars, std::vector<qsizetype>(joins.begin(), joins.end()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

WindowSelection::WindowSelection(QTextDocument& doc, int from, int to)
    : doc(&doc), from(from), to(to) {
    connect(&doc, &QTextDocument::contentsChange, this, [this] {
        // The colouring leaves the text, which is all that is offered.
        if (changed || (this->doc && FormatsOnlyChange::Active(*this->doc)))
            return;
        // Set at once and not set back, so a request that comes before the queued clear cannot
        // apply the old range to the altered text.
        changed = true;
        // Nothing is selected any more: the window system is told, once
        // the change is done.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Another selection may have been set by the time this runs, and that one must
                // stay.
                QClipboard* clipboard = QGuiApplication::clipboard();
                if (clipboard->mimeData(QClipboard::Selection) == this)
                    clipboard->clear(QClipboard::Selection);
            },
            Qt::QueuedConnection);
    });
}

QStringList WindowSelection::formats() const {
    if (changed || !doc)
        return {};
    return {kPlainText};
}

QVariant WindowSelection::retrieveData(const QString& mimeType, QMetaType type) const {
    if (changed || !doc || mimeType != kPlainText)
        return {};
    const QString text = PlainTextOfRange(*doc, from, to);
    // A request for bytes gets UTF-8; other types get the QString.
    if (type.id() == QMetaType::QByteArray)
        return text.toUtf8();
    return text;
}
