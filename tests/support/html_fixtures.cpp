/*
 * Supplies both sides of a colouring check: the expected style dump, spelled from a short letter
 * string, and the formats read out of a document. Preformat gives the box a known look beforehand,
 * which the preformatted variant of the dump then expects wherever text is left alone. Positions
 * count document characters, and a block break takes one place.
 */
#include "html_fixtures.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QString DumpFromLetters(const QString& letters, bool preformatted) {
    const QString untouched = preformatted ? QStringLiteral("00FF00 1 1") : QStringLiteral("- - -");
    const QString equalsSign =
        preformatted ? QStringLiteral("000000 1 1") : QStringLiteral("000000 - -");
    auto describe = [&](QChar letter) {
        switch (letter.unicode()) {
        case 'b':
            return QStringLiteral("0000FF 1 0");
        case 'm':
            return QStringLiteral("FF00FF 0 0");
        case 'e':
            return equalsSign;
        case 'r':
            return QStringLiteral("FF0000 0 0");
        case 'k':
            return QStringLiteral("000000 0 0");
        case 'g':
            return QStringLiteral("C0C0C0 0 1");
        default:
            return untouched;
        }
    };
    QString out;
    qsizetype start = 0;
    while (start < letters.size()) {
        const QString styles = describe(letters[start]);
        qsizetype end = start + 1;
        // Runs merge on equal style text, not on equal letters. "bb." gives "0 2 0000FF 1 0" and
        // then "2 1 - - -".
        while (end < letters.size() && describe(letters[end]) == styles)
            ++end;
        out += QStringLiteral("%1 %2 %3\n").arg(start).arg(end - start).arg(styles);
        start = end;
    }
    return out;
}

void Preformat(RichTextBox& box) {
    QTextCursor c(box.document());
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(QColor(0, 255, 0));
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    // Merging keeps properties not set here, such as the font size.
    c.mergeCharFormat(f);
}

QList<QTextCharFormat> CharFormats(const QTextDocument& document) {
    QList<QTextCharFormat> formats;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (int i = 0; i < it.fragment().length(); ++i)
                formats.append(it.fragment().charFormat());
        }
        // A break takes the format of the block after it, and the last block adds none, so "ab"
        // over "c" gives four entries.
        if (block.next().isValid())
            formats.append(block.next().charFormat());
    }
    return formats;
}
