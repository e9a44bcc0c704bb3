#pragma once

#include "document/rich_text_box.h"
#include "support/literal_highlight.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

// The styles that the colouring gives, one letter a document character:
// '.' untouched, 'b' tag name (blue, bold), 'm' attribute name (magenta),
// 'e' the "=" (black, bold and italic as they were), 'r' value (red),
// 'k' black text, 'g' comment (grey, italic). A line break is one character.
// Untouched characters show as the text was before: unformatted, or green,
// bold and italic when `preformatted`.
QString DumpFromLetters(const QString& letters, bool preformatted = false);

// Gives every character green, bold and italic, to see which ones a run
// leaves alone.
void Preformat(RichTextBox& box);

// Every document character's complete format, line breaks included.
QList<QTextCharFormat> CharFormats(const QTextDocument& document);

// The view that the literal procedure drives: the real view's members.
class BoxLiteralView : public LiteralView {
public:
    explicit BoxLiteralView(RichTextBox& box) : box(box) {}
    QString Text() override { return box.Text(); }
    void SetSelStart(qsizetype start) override { box.SetSelStart(start); }
    void SetSelLength(qsizetype length) override { box.SetSelLength(length); }
    void SetSelColor(quint32 bgr) override { box.SetSelColor(bgr); }
    void SetSelBold(bool bold) override { box.SetSelBold(bold); }
    void SetSelItalic(bool italic) override { box.SetSelItalic(italic); }

private:
    RichTextBox& box;
};
