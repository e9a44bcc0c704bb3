#include "format_dump.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {
QString Describe(const QTextCharFormat& f) {
    QString color = QStringLiteral("-");
    if (f.hasProperty(QTextFormat::ForegroundBrush)) {
        const QColor c = f.foreground().color();
        color = QStringLiteral("%1%2%3")
                    .arg(c.red(), 2, 16, QLatin1Char('0'))
                    .arg(c.green(), 2, 16, QLatin1Char('0'))
                    .arg(c.blue(), 2, 16, QLatin1Char('0'))
                    .toUpper();
    }
    QString bold = QStringLiteral("-");
    if (f.hasProperty(QTextFormat::FontWeight))
        bold = f.fontWeight() >= QFont::DemiBold ? QStringLiteral("1") : QStringLiteral("0");
    QString italic = QStringLiteral("-");
    if (f.hasProperty(QTextFormat::FontItalic))
        italic = f.fontItalic() ? QStringLiteral("1") : QStringLiteral("0");
    return color + QLatin1Char(' ') + bold + QLatin1Char(' ') + italic;
}

class RunWriter {
public:
    void Add(int position, int length, const QTextCharFormat& format) {
        if (length <= 0)
            return;
        const QString styles = Describe(format);
        if (runLength > 0 && styles == runStyles && position == runStart + runLength) {
            runLength += length;
            return;
        }
        Flush();
        runStart = position;
        runLength = length;
        runStyles = styles;
    }
    QString Finish() {
        Flush();
        return out;
    }

private:
    void Flush() {
        if (runLength > 0)
            out += QStringLiteral("%1 %2 %3\n").arg(runStart).arg(runLength).arg(runStyles);
        runLength = 0;
    }
    QString out;
    QString runStyles;
    int runStart = 0;
    int runLength = 0;
};
} // namespace

QString FormatRunsDump(const QTextDocument& document) {
    RunWriter writer;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            writer.Add(fragment.position(), fragment.length(), fragment.charFormat());
        }
        // A line break takes the format that the next block starts with.
        const QTextBlock next = block.next();
        if (next.isValid())
            writer.Add(block.position() + block.length() - 1, 1, next.charFormat());
    }
    return writer.Finish();
}

bool HasColour(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush))
            return true;
    }
    return false;
}
