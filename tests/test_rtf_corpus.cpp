#include "document/record_document.h"
#include "document/rich_text_box.h"
#include "rtf/rtf_reader.h"
#include "support/test_env.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

// Rich text files from other projects' test suites, each with the text its
// project expects. Their conventions differ from ours in places; each row
// names the adjustments that make the two comparable.
namespace {

enum Adjust {
    None = 0,
    // striprtf writes a cell end as '|'; here it is a tab.
    CellsAsTabs = 1 << 0,
    // striprtf writes a hyperlink as text("url"); here it is its text.
    LinkText = 1 << 1,
    // The file holds a second document after the first one's closing brace;
    // reading ends with the outermost group, as in rich edit controls.
    FirstDocumentOnly = 1 << 2,
    // Rows of a nested table end a line here; striprtf runs them together.
    IgnoreLineEnds = 1 << 3,
    // pandoc's expected output is a syntax tree: only the text of its Str
    // nodes is compared, without white space.
    PandocWords = 1 << 4,
    // \caps changes how text looks, not the text itself.
    IgnoreCase = 1 << 5,
    // \listtext is kept as text; pandoc turns it into list structure.
    NoListMarkers = 1 << 6,
    // pandoc names a picture "image"; pictures are left out here.
    NoPictureName = 1 << 7,
};

// The corpus lives in the repository, so a clone alone runs this test.
QString CorpusPath(const QString& relative) {
    return QStringLiteral(NOTELODE_SOURCE_DIR "/tests/data/rtf-corpus/") + relative;
}

// False, with the path it tried and why, when the fixture cannot be read: a
// missing fixture fails its row instead of comparing nothing.
bool ReadCorpusFile(const QString& relative, QByteArray& bytes, QString& failure) {
    QFile file(CorpusPath(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    bytes = file.readAll();
    if (bytes.isEmpty()) {
        failure = QStringLiteral("empty fixture %1").arg(file.fileName());
        return false;
    }
    return true;
}

// The file as the record view shows it: loaded with LoadFile, read back as
// its plain text with its CR LF line ends as '\n'.
QString PlainText(const QString& relative) {
    RichTextBox view;
    const FileError error = LoadRecordInto(view, CorpusPath(relative));
    if (!error.ok())
        return QStringLiteral("load failed: ") + error.description;
    QString text = view.Text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The strings of the Str nodes in the body of pandoc's native output (the
// metadata before it is no text of the document), joined; Haskell string
// escapes (\233, \&, \", \\) decoded.
QString PandocStrings(const QString& native) {
    QString out;
    const qsizetype blocks = native.indexOf(QStringLiteral("\n  ["));
    if (blocks < 0)
        return out;
    static const QRegularExpression str(QStringLiteral("Str \"((?:[^\"\\\\]|\\\\.)*)\""));
    for (const QRegularExpressionMatch& m : str.globalMatch(native.mid(blocks))) {
        const QString body = m.captured(1);
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body[i] != u'\\') {
                out += body[i];
                continue;
            }
            ++i;
            if (i < body.size() && body[i].isDigit()) {
                uint code = 0;
                while (i < body.size() && body[i].isDigit())
                    code = code * 10 + static_cast<uint>(body[i++].digitValue());
                --i;
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
            } else if (i < body.size() && body[i] != u'&') {
                out += body[i];
            }
        }
    }
    return out;
}

QString WithoutWhiteSpace(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

} // namespace

class TestRtfCorpus : public QObject {
    Q_OBJECT
private slots:
    void corpus_data();
    void corpus();
};

void TestRtfCorpus::corpus_data() {
    QTest::addColumn<QString>("rtfFile");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<int>("adjust");

    const struct {
        const char* name;
        int adjust;
    } striprtf[] = {
        {"TX_RTF32_18.0.541.501", None},
        {"bytes", None},
        {"calcium_score", CellsAsTabs | IgnoreLineEnds},
        {"encoding", FirstDocumentOnly},
        {"french", None},
        {"hello", None},
        {"hyperlink", LinkText},
        {"hyperlinks", LinkText},
        {"issue_11", None},
        {"issue_15", None},
        {"issue_20", None},
        {"issue_28", None},
        {"issue_37", None},
        {"issue_38", CellsAsTabs},
        {"issue_53_inline", None},
        {"issue_55", None},
        {"issue_55_1", None},
        {"issue_63", None},
        {"line_break_textedit_mac", None},
        {"mac_textedit_hyperlink", LinkText},
        {"nbsp", None},
        {"nutridoc", None},
        {"sample_3", None},
        {"simple_table", CellsAsTabs},
        {"specialchars", None},
        {"test_line_breaks_google_docs", None},
        {"unicode", None},
    };
    for (const auto& row : striprtf) {
        const QString name = QString::fromLatin1(row.name);
        QTest::newRow(qPrintable(QStringLiteral("striprtf/") + name))
            << QStringLiteral("striprtf/%1.rtf").arg(name)
            << QStringLiteral("striprtf/%1.txt").arg(name) << row.adjust;
    }

    const struct {
        const char* name;
        int adjust;
    } pandoc[] = {
        {"accent", PandocWords},       {"bookmark", PandocWords},
        {"footnote", PandocWords},     {"formatting", PandocWords | IgnoreCase},
        {"heading", PandocWords},      {"image", PandocWords | NoPictureName},
        {"link", PandocWords},         {"list_simple", PandocWords | NoListMarkers},
        {"table_simple", PandocWords}, {"unicode", PandocWords},
    };
    for (const auto& row : pandoc) {
        const QString name = QString::fromLatin1(row.name);
        QTest::newRow(qPrintable(QStringLiteral("pandoc/") + name))
            << QStringLiteral("pandoc/%1.rtf").arg(name)
            << QStringLiteral("pandoc/%1.native").arg(name) << row.adjust;
    }

    QTest::newRow("qrtfreader/test0") << QStringLiteral("qrtfreader/test0.rtf")
                                      << QStringLiteral("qrtfreader/test0.txt") << int(None);
}

void TestRtfCorpus::corpus() {
    QFETCH(QString, rtfFile);
    QFETCH(QString, expectedFile);
    QFETCH(int, adjust);

    QByteArray rtf;
    QByteArray expectedBytes;
    QString failure;
    QVERIFY2(ReadCorpusFile(rtfFile, rtf, failure), qPrintable(failure));
    QVERIFY2(ReadCorpusFile(expectedFile, expectedBytes, failure), qPrintable(failure));

    QVERIFY(IsRichText(rtf));
    QString actual = PlainText(rtfFile);
    QString expected = QString::fromUtf8(expectedBytes);

    if (adjust & CellsAsTabs)
        expected.replace(u'|', u'\t');
    if (adjust & LinkText) {
        static const QRegularExpression url(QStringLiteral("\\(\"[^\"]*\"\\)"));
        expected.remove(url);
    }
    if (adjust & FirstDocumentOnly) {
        const qsizetype second = expected.indexOf(QStringLiteral("Text2:"));
        QVERIFY(second > 0);
        expected.truncate(second);
    }
    if (adjust & IgnoreLineEnds) {
        expected.remove(u'\n');
        actual.remove(u'\n');
    }
    if (adjust & PandocWords) {
        expected = WithoutWhiteSpace(PandocStrings(expected));
        actual = WithoutWhiteSpace(actual);
        QVERIFY(!expected.isEmpty());
    }
    if (adjust & IgnoreCase) {
        expected = expected.toLower();
        actual = actual.toLower();
    }
    if (adjust & NoListMarkers) {
        actual.remove(QChar(0x2022));
        actual.remove(QChar(0x2043));
    }
    if (adjust & NoPictureName)
        expected.remove(QStringLiteral("image"));

    QCOMPARE(actual, expected);
}

NOTELODE_TEST_MAIN(TestRtfCorpus)
#include "test_rtf_corpus.moc"
