#include "document/record_document.h"
#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "layout/lazy_layout.h"
#include "layout/view_formats.h"
#include "support/layout_fuzz.h"
#include "support/test_env.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <memory>

using DocEdit = std::function<void(QTextDocument&)>;
Q_DECLARE_METATYPE(DocEdit)
using ViewEdit = std::function<void(QTextEdit&)>;
Q_DECLARE_METATYPE(ViewEdit)

// The layout that large plain records get: it lays out only what is shown
// or asked for, keeps its positions past the 2^25 pixels of Qt's own, and
// otherwise puts every line where Qt's layout would.
class TestLazyLayout : public QObject {
    Q_OBJECT
private slots:
    void heightSumsFindEveryBlock();
    void placesLinesAsQtDoes_data();
    void placesLinesAsQtDoes();
    void placesFormattedBlocksAsQtDoes_data();
    void placesFormattedBlocksAsQtDoes();
    void placesRtfRecordsAsQtDoes_data();
    void placesRtfRecordsAsQtDoes();
    void editsKeepTheBlocksInPlace_data();
    void editsKeepTheBlocksInPlace();
    void editsKeepFormattedBlocksInPlace_data();
    void editsKeepFormattedBlocksInPlace();
    void paintedInTheMiddleOfAnEdit();
    void wideLinesPaintAsQtDoes_data();
    void wideLinesPaintAsQtDoes();
    void tallRecordShowsItsEnd();
    void tallRtfRecordShowsItsEnd();
    void estimatesFormattedRecordsClosely_data();
    void estimatesFormattedRecordsClosely();
    void keepsQtLayoutForWhatItCannotPlace_data();
    void keepsQtLayoutForWhatItCannotPlace();
    void loadedRecordIsLaidOutOnlyWhereShown();
    void keysKeepTheCaretInViewOfALargeWrappedRecord_data();
    void keysKeepTheCaretInViewOfALargeWrappedRecord();
    void fuzzedRunsAgreeWithQt_data();
    void fuzzedRunsAgreeWithQt();
};

namespace {

// Two views of the same document side by side, one on Qt's layout and one
// on the lazy one.
struct SideBySide {
    QTextEdit qt;
    QTextEdit lazy;
    SideBySide(const DocEdit& fill, QTextEdit::LineWrapMode wrap, QSize size = {240, 200}) {
        for (QTextEdit* view : {&qt, &lazy}) {
            view->resize(size);
            view->setLineWrapMode(wrap);
            auto* doc = new QTextDocument(view);
            QFont font = view->document()->defaultFont();
            font.setPixelSize(13);
            doc->setDefaultFont(font);
            fill(*doc);
            if (view == &lazy)
                doc->setDocumentLayout(new LazyLayout(doc));
            view->setDocument(doc);
            view->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&lazy));
        QCoreApplication::processEvents();
    }
    SideBySide(const QString& text, QTextEdit::LineWrapMode wrap)
        : SideBySide([text](QTextDocument& doc) { doc.setPlainText(text); }, wrap) {}
};

// Paragraphs of their own formats, one a block.
struct Paragraph {
    QTextBlockFormat block;
    QString text;
    QTextCharFormat chars = {};
};

DocEdit Paragraphs(const QList<Paragraph>& paragraphs) {
    return [paragraphs](QTextDocument& doc) {
        QTextCursor c(&doc);
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            const Paragraph& p = paragraphs[i];
            if (i == 0) {
                c.setBlockFormat(p.block);
                c.setBlockCharFormat(p.chars);
            } else {
                c.insertBlock(p.block, p.chars);
            }
            c.insertText(p.text, p.chars);
        }
    };
}

QTextBlockFormat Aligned(Qt::Alignment alignment) {
    QTextBlockFormat f;
    f.setAlignment(alignment);
    return f;
}

QTextBlockFormat Margins(double left, double right, double indent) {
    QTextBlockFormat f;
    f.setLeftMargin(left);
    f.setRightMargin(right);
    f.setTextIndent(indent);
    return f;
}

QTextBlockFormat Spaced(double top, double bottom) {
    QTextBlockFormat f;
    f.setTopMargin(top);
    f.setBottomMargin(bottom);
    return f;
}

QTextBlockFormat LineHeight(double height, QTextBlockFormat::LineHeightTypes type) {
    QTextBlockFormat f;
    f.setLineHeight(height, type);
    return f;
}

QTextCharFormat Font(double points, const QString& family = {}) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    if (!family.isEmpty())
        f.setFontFamilies({family});
    return f;
}

QString RtfCorpus() {
    return QStringLiteral(NOTELODE_SOURCE_DIR "/tests/data/rtf-corpus/");
}

QString Describe(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where every block of `doc` lies, laying each out.
QList<QRectF> BlockRects(const QTextDocument& doc) {
    QList<QRectF> rects;
    // Qt's layout places every block only once it has laid out the whole.
    doc.documentLayout()->documentSize();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        rects << doc.documentLayout()->blockBoundingRect(b);
    return rects;
}

// The caret goes to the same place for every position, a click anywhere
// lands on the same position, the page is as tall with the same scroll
// range, and the same pixels are painted.
void ComparePlacement(SideBySide& views) {
    QTextDocument* qtDoc = views.qt.document();
    QTextDocument* lazyDoc = views.lazy.document();
    QVERIFY(IsLazyLayout(lazyDoc->documentLayout()));
    QVERIFY(!IsLazyLayout(qtDoc->documentLayout()));
    QCOMPARE(lazyDoc->characterCount(), qtDoc->characterCount());
    for (int p = 0; p < qtDoc->characterCount(); ++p) {
        QTextCursor a(qtDoc);
        QTextCursor b(lazyDoc);
        a.setPosition(p);
        b.setPosition(p);
        QVERIFY2(views.qt.cursorRect(a) == views.lazy.cursorRect(b),
                 qPrintable(QStringLiteral("at %1: %2, lazy %3")
                                .arg(p)
                                .arg(Describe(views.qt.cursorRect(a)))
                                .arg(Describe(views.lazy.cursorRect(b)))));
    }
    for (int y = 0; y < views.qt.viewport()->height(); y += 5) {
        for (int x = 0; x < views.qt.viewport()->width(); x += 7) {
            const int expected = views.qt.cursorForPosition(QPoint(x, y)).position();
            QVERIFY2(views.lazy.cursorForPosition(QPoint(x, y)).position() == expected,
                     qPrintable(QStringLiteral("at %1,%2: %3, lazy %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(expected)
                                    .arg(views.lazy.cursorForPosition(QPoint(x, y)).position())));
        }
    }
    QCOMPARE(lazyDoc->documentLayout()->documentSize().height(),
             qtDoc->documentLayout()->documentSize().height());
    // Heights that differ from their estimates reach the scroll bars once
    // the event loop runs.
    QCoreApplication::processEvents();
    QCOMPARE(views.lazy.verticalScrollBar()->maximum(), views.qt.verticalScrollBar()->maximum());
    QCOMPARE(views.lazy.horizontalScrollBar()->maximum(),
             views.qt.horizontalScrollBar()->maximum());
    QCOMPARE(views.lazy.viewport()->grab().toImage(), views.qt.viewport()->grab().toImage());
}

// Every block of the lazy view lies where Qt's layout puts it in `edited`,
// shown in the other view, and the pages are as tall.
void CompareBlocks(SideBySide& views, QTextDocument& edited) {
    const QList<QRectF> lazy = BlockRects(*views.lazy.document());
    const QList<QRectF> qt = BlockRects(edited);
    QCoreApplication::processEvents();
    QCOMPARE(lazy.size(), qt.size());
    for (qsizetype i = 0; i < lazy.size(); ++i) {
        QVERIFY2(lazy[i].top() == qt[i].top() && lazy[i].height() == qt[i].height(),
                 qPrintable(QStringLiteral("block %1: %2, lazy %3")
                                .arg(i)
                                .arg(Describe(qt[i]))
                                .arg(Describe(lazy[i]))));
    }
    // Unwrapped, a page narrower than the view may be as wide as the view
    // or as its text: only what is wider shows, in the scroll range.
    QCOMPARE(views.lazy.document()->documentLayout()->documentSize().height(),
             edited.documentLayout()->documentSize().height());
    QCOMPARE(views.lazy.verticalScrollBar()->maximum(), views.qt.verticalScrollBar()->maximum());
    QCOMPARE(views.lazy.horizontalScrollBar()->maximum(),
             views.qt.horizontalScrollBar()->maximum());
}

// Qt's layout places no line past 2^25 pixels.
constexpr double kLimitPx = 33554432.0;

// The view shows the last line of a record far taller than that limit
// where it is, with the caret on it, having laid out a handful of blocks.
void VerifyEndShown(QTextEdit& view, const LazyLayout& layout) {
    const QRectF last = layout.blockBoundingRect(view.document()->lastBlock());
    QVERIFY2(last.top() > 1.4 * kLimitPx, qPrintable(QString::number(last.top())));
    QVERIFY(view.verticalScrollBar()->maximum() + view.viewport()->height() >= last.bottom());
    const QRect caret = view.cursorRect();
    QVERIFY2(view.viewport()->rect().contains(caret.center()), qPrintable(Describe(caret)));
    QCOMPARE(view.cursorForPosition(caret.center()).block().text(), QStringLiteral("end"));
    QVERIFY2(layout.LaidOutBlocks() < 10, qPrintable(QString::number(layout.LaidOutBlocks())));

    // The last line is painted on its own row: in fixed point its glyphs
    // would land somewhere else entirely.
    const QImage shot = view.viewport()->grab().toImage();
    const int rowTop = std::max(0, caret.top());
    const int rowBottom = std::min(shot.height() - 1, caret.bottom());
    int inked = 0;
    for (int y = rowTop; y <= rowBottom; ++y) {
        for (int x = 0; x < shot.width(); ++x)
            inked += qGray(shot.pixel(x, y)) < 100;
    }
    QVERIFY2(inked > 1000, qPrintable(QString::number(inked)));
}

// A record view of that size, shown, wrapping as `rightMargin` says.
void ShowView(RichTextBox& box, QSize size, double rightMargin) {
    box.resize(size);
    box.SetRightMargin(rightMargin);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
}

} // namespace

void TestLazyLayout::heightSumsFindEveryBlock() {
    // Blocks of 0 to 4 units, some of none (hidden lines), in a count that
    // is no power of two.
    std::vector<qint32> heights(1000);
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = qint32((i * 7) % 5);
    HeightSums sums;
    sums.Build(heights);
    qint64 top = 0;
    for (int i = 0; i < int(heights.size()); ++i) {
        QCOMPARE(sums.Before(i), top);
        if (heights[size_t(i)] > 0) {
            QCOMPARE(sums.At(top), i);
            QCOMPARE(sums.At(top + heights[size_t(i)] - 1), i);
        }
        top += heights[size_t(i)];
    }
    QCOMPARE(sums.Total(), top);
    QCOMPARE(sums.At(-5), 0);
    QCOMPARE(sums.At(top + 100), int(heights.size()) - 1);
    sums.Add(10, 1000);
    QCOMPARE(sums.Total(), top + 1000);
    QCOMPARE(sums.Before(11) - sums.Before(10), qint64(heights[10]) + 1000);
    QCOMPARE(sums.At(sums.Before(10) + 999), 10);
}

void TestLazyLayout::placesLinesAsQtDoes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTextEdit::LineWrapMode>("wrap");
    const QString mixed = QStringLiteral("first line\n\n\tindented\tand tabbed\nlast");
    QTest::newRow("lines, empty lines and tabs") << mixed << QTextEdit::NoWrap;
    QTest::newRow("the same, wrapped") << mixed << QTextEdit::WidgetWidth;
    QTest::newRow("a line separator")
        << QStringLiteral(u"one\u2028two\nthree") << QTextEdit::NoWrap;
    const QString paragraph = QStringLiteral("lorem ipsum dolor sit amet ").repeated(12);
    QTest::newRow("a paragraph wrapped at the view")
        << paragraph + QStringLiteral("\nafter") << QTextEdit::WidgetWidth;
    QTest::newRow("right to left, wrapped")
        << QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\nleft")
        << QTextEdit::WidgetWidth;
    QTest::newRow("right to left, unwrapped")
        << QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\nleft")
        << QTextEdit::NoWrap;
}

void TestLazyLayout::placesLinesAsQtDoes() {
    QFETCH(QString, text);
    QFETCH(QTextEdit::LineWrapMode, wrap);
    SideBySide views(text, wrap);
    ComparePlacement(views);
}

void TestLazyLayout::placesFormattedBlocksAsQtDoes_data() {
    QTest::addColumn<DocEdit>("fill");
    QTest::addColumn<QTextEdit::LineWrapMode>("wrap");
    const QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(5);
    const QString line = QStringLiteral("a short line");
    const QList<std::pair<const char*, DocEdit>> cases{
        {"aligned right, centred and justified", Paragraphs({{Aligned(Qt::AlignRight), line},
                                                             {Aligned(Qt::AlignHCenter), words},
                                                             {Aligned(Qt::AlignJustify), words},
                                                             {Aligned(Qt::AlignRight), words},
                                                             {QTextBlockFormat(), line}})},
        {"a centred line wider than the page",
         Paragraphs({{Aligned(Qt::AlignHCenter), words.repeated(2)}, {QTextBlockFormat(), line}})},
        {"left and right margins", Paragraphs({{Margins(30, 0, 0), words},
                                               {Margins(0, 40, 0), words},
                                               {Margins(20.7, 13.3, 0), words}})},
        {"first lines indented, in and out", Paragraphs({{Margins(0, 0, 24), words},
                                                         {Margins(48, 0, -24), words},
                                                         {Margins(6.6667, 0, 13.3333), line}})},
        {"margins above and below, overlapping", Paragraphs({{Spaced(10, 4), line},
                                                             {Spaced(3, 20), line},
                                                             {Spaced(30, 0), words},
                                                             {Spaced(6.6667, 9.3333), line},
                                                             {QTextBlockFormat(), line}})},
        {"proportional line heights",
         Paragraphs({{LineHeight(150, QTextBlockFormat::ProportionalHeight), words},
                     {LineHeight(80, QTextBlockFormat::ProportionalHeight), words},
                     {QTextBlockFormat(), line}})},
        {"least line heights", Paragraphs({{LineHeight(30, QTextBlockFormat::MinimumHeight), words},
                                           {LineHeight(5, QTextBlockFormat::MinimumHeight), words},
                                           {QTextBlockFormat(), line}})},
        {"exact line heights",
         Paragraphs({{LineHeight(30, QTextBlockFormat::FixedHeight), words},
                     {LineHeight(9.3333, QTextBlockFormat::FixedHeight), words},
                     {QTextBlockFormat(), line}})},
        {"fonts of other sizes and families",
         Paragraphs({{QTextBlockFormat(), line, Font(24)},
                     {QTextBlockFormat(), words, Font(7, QStringLiteral("Serif"))},
                     {QTextBlockFormat(), line, Font(45, QStringLiteral("Monospace"))}})},
        {"tab positions",
         [&] {
             QTextBlockFormat tabbed;
             tabbed.setTabPositions({QTextOption::Tab(40, QTextOption::LeftTab),
                                     QTextOption::Tab(150, QTextOption::RightTab)});
             return Paragraphs(
                 {{tabbed, QStringLiteral("a\tb\tc\td")}, {QTextBlockFormat(), line}});
         }()},
        {"everything mixed",
         [&] {
             QTextBlockFormat mixed = Margins(20, 10, -8);
             mixed.setAlignment(Qt::AlignJustify);
             mixed.setTopMargin(12);
             mixed.setBottomMargin(5);
             mixed.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
             QTextBlockFormat right = Margins(0, 25, 16);
             right.setAlignment(Qt::AlignRight);
             right.setLineHeight(22, QTextBlockFormat::FixedHeight);
             QTextCharFormat marked = Font(11);
             marked.setBackground(Qt::yellow);
             marked.setForeground(Qt::darkBlue);
             return Paragraphs({{mixed, words, marked},
                                {right, words, Font(16)},
                                {Spaced(0, 8), line},
                                {mixed, words}});
         }()},
        {"right to left with margins",
         [&] {
             QTextBlockFormat f = Margins(10, 30, 12);
             f.setTopMargin(6);
             const QString hebrew =
                 QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ").repeated(6);
             return Paragraphs({{f, hebrew}, {Aligned(Qt::AlignLeft), hebrew}});
         }()},
    };
    for (const auto& [name, fill] : cases) {
        QTest::newRow(name) << fill << QTextEdit::NoWrap;
        QTest::newRow(qPrintable(QStringLiteral("%1, wrapped").arg(QLatin1String(name))))
            << fill << QTextEdit::WidgetWidth;
    }
}

void TestLazyLayout::placesFormattedBlocksAsQtDoes() {
    QFETCH(DocEdit, fill);
    QFETCH(QTextEdit::LineWrapMode, wrap);
    SideBySide views(fill, wrap);
    QVERIFY(LazyLayoutFits(*views.lazy.document()));
    ComparePlacement(views);
}

void TestLazyLayout::placesRtfRecordsAsQtDoes_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QTextEdit::LineWrapMode>("wrap");
    const QDir corpus(RtfCorpus());
    for (const QString& folder : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir files(corpus.filePath(folder));
        for (const QString& file : files.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
            const QString name = folder + QLatin1Char('/') + file;
            QTest::newRow(qPrintable(name)) << files.filePath(file) << QTextEdit::WidgetWidth;
            QTest::newRow(qPrintable(name + QStringLiteral(", unwrapped")))
                << files.filePath(file) << QTextEdit::NoWrap;
        }
    }
}

// Real records through the program's reader: a document the lazy layout
// takes is placed as Qt's layout places a copy of it; one it does not take
// holds what only Qt's layout can place.
void TestLazyLayout::placesRtfRecordsAsQtDoes() {
    QFETCH(QString, path);
    QFETCH(QTextEdit::LineWrapMode, wrap);
    RecordContent content;
    QVERIFY(ReadRecordFile(path, content).ok());
    QVERIFY(content.rich);
    const QTextDocument& read = *content.rich;
    if (!LazyLayoutFits(read)) {
        bool objects = !read.rootFrame()->childFrames().isEmpty();
        for (QTextBlock b = read.begin(); b.isValid(); b = b.next()) {
            objects = objects || b.textList();
            for (auto f = b.begin(); !f.atEnd(); ++f)
                objects = objects || f.fragment().charFormat().isImageFormat();
        }
        QVERIFY2(objects, "kept on Qt's layout without a table, list or image");
        return;
    }
    SideBySide views(
        [&read](QTextDocument& doc) {
            const QFont font = doc.defaultFont();
            std::unique_ptr<QTextDocument> copy(read.clone());
            QTextCursor(&doc).insertFragment(QTextDocumentFragment(copy.get()));
            doc.setDefaultFont(font);
        },
        wrap, QSize(400, 300));
    ComparePlacement(views);
}

void TestLazyLayout::editsKeepTheBlocksInPlace_data() {
    QTest::addColumn<DocEdit>("edit");
    auto at = [](QTextDocument& doc, int from, int to = -1) {
        QTextCursor c(&doc);
        c.setPosition(from);
        if (to >= 0)
            c.setPosition(to, QTextCursor::KeepAnchor);
        return c;
    };
    QTest::newRow("lines typed in the middle") << DocEdit(
        [at](QTextDocument& doc) { at(doc, 500).insertText(QStringLiteral("a\nb\nc")); });
    QTest::newRow("lines removed across blocks")
        << DocEdit([at](QTextDocument& doc) { at(doc, 300, 2000).removeSelectedText(); });
    QTest::newRow("a line end removed")
        << DocEdit([at](QTextDocument& doc) { at(doc, 1199, 1200).removeSelectedText(); });
    QTest::newRow("an edit undone") << DocEdit([at](QTextDocument& doc) {
        at(doc, 300, 2000).removeSelectedText();
        doc.undo();
    });
    QTest::newRow("text at the very end") << DocEdit([at](QTextDocument& doc) {
        at(doc, doc.characterCount() - 1).insertText(QStringLiteral("\nz\n"));
    });
    QTest::newRow("everything replaced")
        << DocEdit([](QTextDocument& doc) { doc.setPlainText(QStringLiteral("one\ntwo")); });
    QTest::newRow("colours merged in") << DocEdit([at](QTextDocument& doc) {
        QTextCharFormat f;
        f.setForeground(Qt::red);
        f.setFontWeight(QFont::Bold);
        at(doc, 100, 900).mergeCharFormat(f);
    });
    QTest::newRow("a line grown long") << DocEdit([at](QTextDocument& doc) {
        at(doc, 50).insertText(QStringLiteral("wide words ").repeated(60));
    });
    // The widest line, laid out, then gone: the page narrows to the widest
    // line left.
    const QString wide = QStringLiteral("wide words ").repeated(60);
    QTest::newRow("the widest line removed") << DocEdit([at, wide](QTextDocument& doc) {
        at(doc, 50).insertText(wide);
        BlockRects(doc);
        at(doc, 50, 50 + int(wide.size())).removeSelectedText();
    });
    QTest::newRow("the widest line undone") << DocEdit([at, wide](QTextDocument& doc) {
        at(doc, 50).insertText(wide);
        BlockRects(doc);
        doc.undo();
    });
    QTest::newRow("the widest line broken in two") << DocEdit([at, wide](QTextDocument& doc) {
        at(doc, 50).insertText(wide);
        BlockRects(doc);
        at(doc, 50 + int(wide.size()) / 2).insertText(QStringLiteral("\n"));
    });
    QTest::newRow("the widest line among lines removed") << DocEdit([at, wide](QTextDocument& doc) {
        at(doc, 500).insertText(wide);
        BlockRects(doc);
        at(doc, 300, 2000).removeSelectedText();
    });
}

// However the text changes, every block lies just below the one before it,
// exactly where Qt's layout puts the edited text when it lays it out anew.
void TestLazyLayout::editsKeepTheBlocksInPlace() {
    QFETCH(DocEdit, edit);
    for (QTextEdit::LineWrapMode wrap : {QTextEdit::NoWrap, QTextEdit::WidgetWidth}) {
        QString text;
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("line %1 %2\n").arg(i).arg(QString(i % 17, QLatin1Char('w')));
        SideBySide views(text, wrap);
        // Some blocks laid out before the edit, as a shown view has them.
        BlockRects(*views.lazy.document());
        edit(*views.lazy.document());
        QCoreApplication::processEvents();
        // Qt's view of the edited text, formats and all.
        QTextDocument* edited = views.lazy.document()->clone(&views.qt);
        views.qt.setDocument(edited);
        QCoreApplication::processEvents();
        CompareBlocks(views, *edited);
    }
}

void TestLazyLayout::editsKeepFormattedBlocksInPlace_data() {
    QTest::addColumn<ViewEdit>("edit");
    // Puts the caret at the start of block `number`, then types `keys`.
    auto typeAt = [](int number, const QString& keys, Qt::Key key = Qt::Key_unknown) {
        return ViewEdit([=](QTextEdit& view) {
            QTextCursor c(view.document()->findBlockByNumber(number));
            view.setTextCursor(c);
            QTest::keyClicks(&view, keys);
            if (key != Qt::Key_unknown)
                QTest::keyClick(&view, key);
        });
    };
    QTest::newRow("words typed into a justified block")
        << typeAt(1, QStringLiteral("more words to wrap again "));
    QTest::newRow("Return in a block with margins above and below")
        << typeAt(2, QStringLiteral("split"), Qt::Key_Return);
    QTest::newRow("Backspace joins a block to one of another format")
        << typeAt(3, QString(), Qt::Key_Backspace);
    QTest::newRow("Backspace at the start of a fixed height block")
        << typeAt(5, QString(), Qt::Key_Backspace);
    QTest::newRow("Return at the end of the record") << ViewEdit([](QTextEdit& view) {
        view.moveCursor(QTextCursor::End);
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::keyClicks(&view, QStringLiteral("last"));
    });
    QTest::newRow("a block's margins changed") << ViewEdit([](QTextEdit& view) {
        QTextCursor c(view.document()->findBlockByNumber(2));
        QTextBlockFormat f;
        f.setBottomMargin(40);
        f.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        c.mergeBlockFormat(f);
    });
    QTest::newRow("blocks removed across formats") << ViewEdit([](QTextEdit& view) {
        QTextCursor c(view.document()->findBlockByNumber(1));
        c.setPosition(view.document()->findBlockByNumber(4).position() + 3,
                      QTextCursor::KeepAnchor);
        view.setTextCursor(c);
        QTest::keyClick(&view, Qt::Key_Delete);
    });
}

// Typing, Return and Backspace between blocks of different formats keep
// every block exactly where Qt's layout puts the edited record.
void TestLazyLayout::editsKeepFormattedBlocksInPlace() {
    QFETCH(ViewEdit, edit);
    const QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(4);
    QTextBlockFormat justified = Margins(12, 6, -6);
    justified.setAlignment(Qt::AlignJustify);
    QTextBlockFormat fixed = LineHeight(20, QTextBlockFormat::FixedHeight);
    fixed.setTopMargin(9);
    QList<Paragraph> paragraphs{{QTextBlockFormat(), words},
                                {justified, words},
                                {Spaced(10, 14), words, Font(14)},
                                {Aligned(Qt::AlignRight), words},
                                {LineHeight(140, QTextBlockFormat::ProportionalHeight), words},
                                {fixed, words},
                                {Spaced(3, 0), words, Font(20)}};
    paragraphs += paragraphs;
    for (QTextEdit::LineWrapMode wrap : {QTextEdit::NoWrap, QTextEdit::WidgetWidth}) {
        SideBySide views(Paragraphs(paragraphs), wrap);
        BlockRects(*views.lazy.document());
        edit(views.lazy);
        QCoreApplication::processEvents();
        QTextDocument* edited = views.lazy.document()->clone(&views.qt);
        views.qt.setDocument(edited);
        QCoreApplication::processEvents();
        CompareBlocks(views, *edited);
        // What the edit made is painted as Qt paints it, seen from the same
        // place with the caret at the same position.
        const int caret = views.lazy.textCursor().position();
        const int down = views.lazy.verticalScrollBar()->value();
        for (QTextEdit* view : {&views.qt, &views.lazy}) {
            QTextCursor c(view->document());
            c.setPosition(caret);
            view->setTextCursor(c);
            view->verticalScrollBar()->setValue(down);
        }
        QCoreApplication::processEvents();
        QCOMPARE(views.lazy.viewport()->grab().toImage(), views.qt.viewport()->grab().toImage());
    }
}

// The layout may be asked where a block or a point is while an edit is still
// open (a cursor moved by lines inside an edit block asks it, and so does a
// paint should events come in): the document has blocks then that the
// layout hears of only when the edit ends.
void TestLazyLayout::paintedInTheMiddleOfAnEdit() {
    // Lines of one to four rows in a wrapping view, all laid out before.
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("word ").repeated(1 + (i * 13) % 40) + QLatin1Char('\n');
    SideBySide views(text, QTextEdit::WidgetWidth);
    QTextDocument* doc = views.lazy.document();
    BlockRects(*doc);
    QTextCursor c(doc);
    c.beginEditBlock();
    c.insertText(QStringLiteral("new line\n").repeated(40));
    views.lazy.viewport()->grab();
    const int hit = views.lazy.cursorForPosition(QPoint(10, 150)).position();
    QVERIFY2(hit >= 0 && hit < doc->characterCount(), qPrintable(QString::number(hit)));
    QVERIFY(views.lazy.cursorRect(c).isValid());
    c.endEditBlock();
    QCoreApplication::processEvents();
    QTextDocument* edited = doc->clone(&views.qt);
    views.qt.setDocument(edited);
    QCoreApplication::processEvents();
    QCOMPARE(BlockRects(*doc), BlockRects(*edited));
    QCOMPARE(views.lazy.viewport()->grab().toImage(), views.qt.viewport()->grab().toImage());
}

void TestLazyLayout::wideLinesPaintAsQtDoes_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("selectFrom"); // -1: no selection; to the end of the text
    QTest::addColumn<bool>("inView");    // the formats the view's, over plain text
    QTest::newRow("coloured runs") << QString() << -1 << false;
    QTest::newRow("a selection into the part shown") << QString() << 1500 << false;
    QTest::newRow("a selection from before it to the end") << QString() << 40 << false;
    QTest::newRow("a tab") << QStringLiteral("\t") << -1 << false;
    QTest::newRow("right to left") << QStringLiteral("\u05D0\u05D1") << -1 << false;
    QTest::newRow("runs the view lays over the text") << QString() << -1 << true;
    QTest::newRow("the view's runs and a selection") << QString() << 1500 << true;
}

// A line far wider than the view, in runs of colours, weights, slants and
// backgrounds (as a coloured piece of a long line shows): the part of it in
// view is laid out and drawn on its own, and must look exactly as the
// whole line drawn there, wherever the view stands across it.
void TestLazyLayout::wideLinesPaintAsQtDoes() {
    QFETCH(QString, line);
    QFETCH(int, selectFrom);
    QFETCH(bool, inView);
    const DocEdit fill = [line, inView](QTextDocument& doc) {
        QTextCursor c(&doc);
        std::vector<QTextCharFormat> formats;
        for (int row = 0; row < 3; ++row) {
            if (row > 0)
                c.insertBlock();
            for (int i = 0; i < 400; ++i) {
                QTextCharFormat f;
                switch ((i + row) % 5) {
                case 0:
                    f.setForeground(QColor(Qt::blue));
                    f.setFontWeight(QFont::Bold);
                    break;
                case 1:
                    f.setForeground(QColor(Qt::magenta));
                    break;
                case 2:
                    f.setFontItalic(true);
                    break;
                case 3:
                    f.setBackground(QColor(Qt::yellow));
                    break;
                default:
                    break;
                }
                const QString cell =
                    QStringLiteral("<td c=\"%1\">").arg(i) + (i == 200 ? line : QString());
                c.insertText(cell, inView ? QTextCharFormat() : f);
                formats.insert(formats.end(), size_t(cell.size()), f);
            }
            formats.emplace_back(); // the line end
        }
        if (inView) {
            ViewFormats& view = ViewFormats::Of(doc);
            std::vector<quint8> codes;
            for (const QTextCharFormat& f : formats)
                codes.push_back(view.CodeFor(f));
            view.Write(0, codes);
        }
    };
    SideBySide views(fill, QTextEdit::NoWrap);
    if (selectFrom >= 0) {
        for (QTextEdit* view : {&views.qt, &views.lazy}) {
            QTextCursor c(view->document());
            c.setPosition(selectFrom);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            view->setTextCursor(c);
        }
    }
    QScrollBar* bar = views.lazy.horizontalScrollBar();
    QVERIFY(bar->maximum() > 10 * views.lazy.viewport()->width());
    QCOMPARE(views.qt.horizontalScrollBar()->maximum(), bar->maximum());
    // Not at the very end with a selection: the box of a selected line end
    // there is drawn apart from either.
    const QList<double> places = selectFrom < 0 ? QList<double>{0.0, 0.013, 0.37, 0.5, 0.999, 1.0}
                                                : QList<double>{0.0, 0.013, 0.37, 0.5, 0.999};
    for (const double at : places) {
        for (QTextEdit* view : {&views.qt, &views.lazy})
            view->horizontalScrollBar()->setValue(int(at * bar->maximum()));
        QCoreApplication::processEvents();
        QVERIFY2(views.lazy.viewport()->grab().toImage() == views.qt.viewport()->grab().toImage(),
                 qPrintable(QStringLiteral("at %1").arg(bar->value())));
    }
}

// Far taller than the 2^25 pixels of Qt's layout: the end is shown where it
// is, painted there, and reached with a handful of blocks laid out.
void TestLazyLayout::tallRecordShowsItsEnd() {
    QFont font;
    font.setPixelSize(600);
    const int lines = int(1.5 * kLimitPx / QFontMetricsF(font).lineSpacing());
    QTextEdit view;
    view.resize(400, 700);
    view.setLineWrapMode(QTextEdit::NoWrap);
    auto* doc = new QTextDocument(&view);
    doc->setDefaultFont(font);
    doc->setPlainText(QStringLiteral("x\n").repeated(lines) + QStringLiteral("end"));
    auto* layout = new LazyLayout(doc);
    doc->setDocumentLayout(layout);
    view.setDocument(doc);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    VerifyEndShown(view, *layout);
}

// A formatted record taller than Qt's layout can place, read from its file
// into the record view: Ctrl+End shows its last line where it is, painted,
// with a handful of its paragraphs laid out.
void TestLazyLayout::tallRtfRecordShowsItsEnd() {
    QFont font;
    font.setPixelSize(600); // \fs900: 450 points at 96 dpi
    const int lines = int(1.5 * kLimitPx / QFontMetricsF(font).lineSpacing());
    QByteArray rtf = "{\\rtf1\\ansi\\fs900 ";
    for (int i = 0; i < lines; ++i)
        rtf += "x\\par ";
    rtf += "end}";
    TestProgramFolder folder;
    RichTextBox box;
    box.resize(393, 401);
    box.SetRightMargin(1000000.0);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(LoadRecordInto(box, folder.writeFile(QStringLiteral("Data/tall.rtf"), rtf)).ok());
    auto* layout = qobject_cast<LazyLayout*>(box.document()->documentLayout());
    QVERIFY(layout);
    QCoreApplication::processEvents();

    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(box.textCursor().block().text(), QStringLiteral("end"));
    VerifyEndShown(box, *layout);
}

void TestLazyLayout::estimatesFormattedRecordsClosely_data() {
    QTest::addColumn<QTextEdit::LineWrapMode>("wrap");
    QTest::addColumn<double>("within");
    QTest::newRow("unwrapped") << QTextEdit::NoWrap << 0.02;
    QTest::newRow("wrapped") << QTextEdit::WidgetWidth << 0.25;
}

// Before a block of a formatted record is laid out, its height is estimated
// from its fonts, margins, line height and line breaks: the page is about
// as tall as it turns out, and the scroll bar barely changes as it is read.
void TestLazyLayout::estimatesFormattedRecordsClosely() {
    QFETCH(QTextEdit::LineWrapMode, wrap);
    QFETCH(double, within);
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 400; ++i) {
        rtf += i % 3 == 0 ? "\\pard\\sb120\\sa60\\fs40 " : "\\pard\\sl360\\slmult1\\fs20 ";
        rtf += "some words of a paragraph\\line and a second line";
        if (i % 5 == 0)
            rtf += "\\line a third\\line a fourth";
        rtf += " that runs on for a while to wrap in a narrow view\\par\n";
    }
    rtf += "}";
    TestProgramFolder folder;
    RecordContent content;
    QVERIFY(ReadRecordFile(folder.writeFile(QStringLiteral("Data/r.rtf"), rtf), content).ok());
    QTextEdit view;
    view.resize(400, 300);
    view.setLineWrapMode(wrap);
    QTextDocument* doc = content.rich.release();
    doc->setParent(&view);
    doc->setDocumentLayout(new LazyLayout(doc, true));
    view.setDocument(doc);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    auto* layout = qobject_cast<LazyLayout*>(doc->documentLayout());
    QVERIFY(layout->LaidOutBlocks() < 40);
    const double estimated = layout->documentSize().height();
    BlockRects(*doc);
    const double real = layout->documentSize().height();
    QVERIFY2(std::abs(estimated - real) <= within * real,
             qPrintable(QStringLiteral("estimated %1, laid out %2").arg(estimated).arg(real)));
}

void TestLazyLayout::keepsQtLayoutForWhatItCannotPlace_data() {
    QTest::addColumn<DocEdit>("fill");
    QTest::addColumn<bool>("fits");
    QTest::newRow("formatted paragraphs")
        << Paragraphs({{Margins(10, 5, -5), QStringLiteral("a"), Font(30)},
                       {LineHeight(12, QTextBlockFormat::FixedHeight), QStringLiteral("b")}})
        << true;
    QTest::newRow("a table") << DocEdit([](QTextDocument& doc) {
        QTextCursor(&doc).insertTable(2, 2);
    }) << false;
    QTest::newRow("a list") << DocEdit([](QTextDocument& doc) {
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("item"));
        c.createList(QTextListFormat::ListDisc);
    }) << false;
    QTest::newRow("a picture") << DocEdit([](QTextDocument& doc) {
        QTextImageFormat image;
        image.setName(QStringLiteral("picture.png"));
        QTextCursor(&doc).insertImage(image);
    }) << false;
    QTest::newRow("a frame") << DocEdit([](QTextDocument& doc) {
        QTextCursor(&doc).insertFrame(QTextFrameFormat());
    }) << false;
    QTest::newRow("a ruler") << DocEdit([](QTextDocument& doc) {
        QTextBlockFormat ruler;
        ruler.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                          QTextLength(QTextLength::PercentageLength, 100));
        QTextCursor(&doc).setBlockFormat(ruler);
    }) << false;
}

// A record holding what only Qt's layout can place keeps that layout in the
// view, with its limits; one of paragraphs alone gets the lazy one.
void TestLazyLayout::keepsQtLayoutForWhatItCannotPlace() {
    QFETCH(DocEdit, fill);
    QFETCH(bool, fits);
    RecordContent content;
    content.rich = std::make_unique<QTextDocument>();
    fill(*content.rich);
    QCOMPARE(LazyLayoutFits(*content.rich), fits);
    RichTextBox box;
    box.ShowRecord(std::move(content));
    QCOMPARE(IsLazyLayout(box.document()->documentLayout()), fits);
}

// A large record read in the background is swapped into the view with the
// lazy layout: the view lays out what it shows and where the caret goes,
// not the record.
void TestLazyLayout::loadedRecordIsLaidOutOnlyWhereShown() {
    TestProgramFolder folder;
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "line " + QByteArray::number(i) + "\r\n";
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
    RichTextBox box;
    ShowView(box, {400, 300}, RichTextBox::kNoWrapMargin);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(OpenRecordInto(box, path, {16, 24}).ok());
    QVERIFY(box.IsLoading());
    box.FinishLoading();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* layout = qobject_cast<LazyLayout*>(box.document()->documentLayout());
    QVERIFY(layout);
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&box, QStringLiteral("!"));
    QCoreApplication::processEvents();
    QVERIFY2(layout->LaidOutBlocks() < 100, qPrintable(QString::number(layout->LaidOutBlocks())));
    QCOMPARE(box.SelStart(), box.Text().size());
    QVERIFY(box.viewport()->rect().contains(box.cursorRect().center()));
    QVERIFY(box.Text().endsWith(QStringLiteral("line 19998\r\nline 19999!")));
}

using Keys = QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
Q_DECLARE_METATYPE(Keys)

void TestLazyLayout::keysKeepTheCaretInViewOfALargeWrappedRecord_data() {
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<double>("from"); // where the caret starts, of the text
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Ctrl+End") << Keys{{Qt::Key_End, Qt::ControlModifier}} << 0.0;
    QTest::newRow("Ctrl+End, Return and a letter")
        << Keys{{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Return, none}, {Qt::Key_A, none}}
        << 0.0;
    QTest::newRow("Ctrl+Home from the end") << Keys{{Qt::Key_Home, Qt::ControlModifier}} << 1.0;
    QTest::newRow("Page Down in the middle")
        << Keys{{Qt::Key_PageDown, none}, {Qt::Key_PageDown, none}} << 0.5;
    QTest::newRow("Page Up near the end")
        << Keys{{Qt::Key_PageUp, none}, {Qt::Key_PageUp, none}} << 0.95;
    QTest::newRow("Return in the middle") << Keys{{Qt::Key_Return, none}} << 0.7;
}

// A wrapped record of megabytes, whose lines are estimated until shown:
// after each key, once the event loop is idle, the caret is in view, though
// the lines shown turn out taller or shorter than their estimates.
void TestLazyLayout::keysKeepTheCaretInViewOfALargeWrappedRecord() {
    QFETCH(Keys, keys);
    QFETCH(double, from);
    // Ordinary lines of 2 to 40 words, some 1.5 MB of them: paragraphs of
    // narrow letters take fewer rows than estimated, of wide ones more.
    QByteArray bytes;
    for (int i = 0; bytes.size() < 1500 * 1024; ++i) {
        const char* word = (i / 40) % 2 ? "illicit " : "WOMAN ";
        for (int w = 0; w < 2 + (i * 7919) % 39; ++w)
            bytes += word;
        bytes += "line " + QByteArray::number(i) + "\n";
    }
    TestProgramFolder folder;
    const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), bytes);
    RichTextBox box;
    ShowView(box, {393, 401}, 0);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(OpenRecordInto(box, path).ok());
    box.FinishLoading();
    QCoreApplication::processEvents();
    QVERIFY(IsLazyLayout(box.document()->documentLayout()));
    QTextCursor c(box.document());
    c.setPosition(int(from * (box.document()->characterCount() - 1)));
    box.setTextCursor(c);
    QCoreApplication::processEvents();
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(&box, key, modifiers);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QRect caret = box.cursorRect();
        QVERIFY2(box.viewport()->rect().contains(caret),
                 qPrintable(QStringLiteral("caret %1 in a %2 px viewport, scrolled %3 of %4")
                                .arg(Describe(caret))
                                .arg(box.viewport()->height())
                                .arg(box.verticalScrollBar()->value())
                                .arg(box.verticalScrollBar()->maximum())));
    }
}

Q_DECLARE_METATYPE(layout_fuzz::Run)

void TestLazyLayout::fuzzedRunsAgreeWithQt_data() {
    using namespace layout_fuzz;
    QTest::addColumn<Run>("run");
    // Laid out for the caret, a tall paragraph moves the viewport's top
    // into the block above it, which the view then lays out and paints.
    QTest::newRow("Return below a paragraph taller than the view")
        << Run{24,
               true,
               true,
               {{Op::Paste, 141730, 532666,
                 QStringLiteral("lorem wide ab amet amet wide wide\namet sit a dolor wide iii "
                                "lorem\nlorem WWWWWW x iii a amet ab\namet a dolor lorem "
                                "consectetur ipsum lorem x\ntabbed\tword WWWWWW a"),
                 false},
                {Op::Return, 951238, 164226, QString(), true},
                {Op::Resize, 204082, 936533, QString(), false},
                {Op::Return, 402723, 897268, QString(), true}}};
    // Resizes and wrapping have the view read the page's size on its own
    // while blocks are laid out; the size it read then must be corrected
    // even where it comes back to the one reported before.
    QTest::newRow("edits, wrapping and a resize in a wrapped record") << Run{
        27,
        true,
        true,
        {{Op::Type, 977567, 198241, QStringLiteral("tabbed\tword sit x iii"), false},
         {Op::Type, 996024, 459691, QStringLiteral("WWWWWW"), false},
         {Op::Type, 152725, 162607, QStringLiteral("wide wide iii wide"), false},
         {Op::Type, 245569, 377224, QStringLiteral("tabbed\tword a x WWWWWW"), false},
         {Op::Paste, 133481, 779001,
          QStringLiteral(
              "lorem iii WWWWWW consectetur x ab a\nconsectetur iii\na x sit x iii amet x sit "
              "WWWWWW consectetur iii ipsum dolor dolor ipsum dolor x wide sit WWWWWW ipsum dolor "
              "amet amet wide lorem consectetur consectetur dolor x wide sit wide iii ab iii lorem "
              "ipsum consectetur lorem wide wide dolor ipsum a iii iii a ipsum dolor lorem a "
              "WWWWWW amet ipsum\nsit tabbed\tword iii iii ipsum tabbed\tword iii x tabbed\tword "
              "sit iii amet sit dolor x a consectetur a iii consectetur WWWWWW x WWWWWW WWWWWW iii "
              "iii tabbed\tword tabbed\tword sit wide lorem lorem dolor consectetur sit ipsum "
              "WWWWWW ab tabbed\tword\ndolor amet"),
          false},
         {Op::Type, 151393, 943242, QStringLiteral("dolor ipsum a"), false},
         {Op::Paste, 457, 823191,
          QStringLiteral(
              "WWWWWW wide dolor lorem dolor dolor ab lorem iii iii WWWWWW iii a amet iii lorem "
              "lorem dolor ipsum consectetur iii WWWWWW wide sit ab x lorem amet amet lorem "
              "tabbed\tword tabbed\tword ab WWWWWW a amet lorem iii dolor tabbed\tword consectetur "
              "ab sit x a sit lorem ab a x lorem amet wide wide wide WWWWWW lorem a x wide a "
              "WWWWWW x lorem WWWWWW ab iii sit consectetur consectetur wide ipsum\nx x wide ab "
              "WWWWWW ab dolor tabbed\tword sit a ipsum dolor WWWWWW WWWWWW WWWWWW WWWWWW sit sit "
              "wide sit dolor iii dolor ipsum WWWWWW dolor amet iii wide a a a iii ab x lorem ab "
              "sit a a iii ab ab lorem x x ipsum ipsum dolor iii lorem iii wide consectetur "
              "consectetur sit consectetur consectetur ab sit amet a lorem ab amet wide "
              "consectetur wide iii amet dolor WWWWWW iii wide tabbed\tword sit amet ab a iii amet "
              "dolor ipsum tabbed\tword dolor wide a x\nx\nipsum ab"),
          false},
         {Op::Wrap, 790384, 261811, QStringLiteral(""), false},
         {Op::Type, 498, 404896, QStringLiteral("ipsum iii"), false},
         {Op::Paste, 682095, 706843,
          QStringLiteral(
              "WWWWWW a WWWWWW consectetur\namet iii tabbed\tword ipsum x dolor dolor tabbed\tword "
              "wide iii x WWWWWW sit a ipsum consectetur sit iii wide ipsum ab dolor amet ab dolor "
              "ab ipsum sit WWWWWW ab iii iii\na sit tabbed\tword"),
          false},
         {Op::Paste, 226547, 274397,
          QStringLiteral(
              "wide dolor iii iii consectetur consectetur sit consectetur amet ipsum ab wide "
              "tabbed\tword consectetur tabbed\tword ab consectetur sit tabbed\tword ab lorem x "
              "sit sit consectetur WWWWWW sit tabbed\tword iii ipsum wide ipsum a wide lorem\nx x "
              "sit x sit\nwide lorem a amet tabbed\tword tabbed\tword lorem sit"),
          false},
         {Op::Type, 904, 21521, QStringLiteral("dolor wide"), false},
         {Op::Wrap, 104869, 465447, QStringLiteral(""), false},
         {Op::Type, 677483, 253609, QStringLiteral("s"), false},
         {Op::Type, 646321, 298244, QStringLiteral("iii tabbed\tword"), false},
         {Op::Type, 101032, 398569, QStringLiteral("ipsum lorem amet"), false},
         {Op::Type, 905379, 564072, QStringLiteral("amet amet"), false},
         {Op::Type, 22648, 720192, QStringLiteral("iii lorem"), false},
         {Op::Wrap, 204988, 88430, QStringLiteral(""), false},
         {Op::Type, 533837, 520293, QStringLiteral("amet WWWWWW tabbed\tword ab"), false},
         {Op::RemoveRange, 375426, 90209, QStringLiteral(""), false},
         {Op::Backspace, 988204, 60988, QStringLiteral(""), false},
         {Op::RemoveRange, 894318, 337551, QStringLiteral(""), false},
         {Op::Type, 397465, 458276, QStringLiteral("amet x"), false},
         {Op::RemoveRange, 922941, 797080, QStringLiteral(""), false},
         {Op::RemoveRange, 565, 623565, QStringLiteral(""), false},
         {Op::Type, 627903, 881745, QStringLiteral("WWWWWW"), false},
         {Op::RemoveRange, 642639, 635114, QStringLiteral(""), false},
         {Op::RemoveRange, 203890, 963280, QStringLiteral(""), false},
         {Op::Paste, 481497, 80923,
          QStringLiteral(
              "tabbed\tword sit ab consectetur dolor\nab a WWWWWW iii x amet tabbed\tword a "
              "consectetur dolor sit ab tabbed\tword amet WWWWWW ab WWWWWW lorem wide a lorem wide "
              "ab lorem WWWWWW ipsum wide ab wide dolor a lorem sit sit consectetur ipsum "
              "consectetur ab sit a WWWWWW consectetur tabbed\tword sit lorem tabbed\tword ab ab "
              "tabbed\tword iii wide x WWWWWW consectetur a tabbed\tword sit dolor tabbed\tword "
              "lorem a dolor a consectetur consectetur sit wide ab ipsum a sit amet a ipsum sit "
              "consectetur consectetur dolor wide wide\ntabbed\tword\nipsum dolor a iii ipsum "
              "WWWWWW sit iii\nWWWWWW\nipsum iii a ab wide a consectetur wide wide ab consectetur "
              "WWWWWW x x ipsum ab tabbed\tword dolor lorem amet iii x amet sit a consectetur ab "
              "wide WWWWWW lorem wide x WWWWWW consectetur amet a ipsum ipsum lorem ab consectetur "
              "WWWWWW consectetur WWWWWW lorem dolor WWWWWW lorem"),
          false},
         {Op::Resize, 272564, 591622, QStringLiteral(""), false},
         {Op::RemoveRange, 887382, 963950, QStringLiteral(""), false},
         {Op::Wrap, 959149, 887580, QStringLiteral(""), false},
         {Op::RemoveRange, 623411, 422724, QStringLiteral(""), false},
         {Op::RemoveRange, 296855, 167885, QStringLiteral(""), true},
         {Op::Return, 971526, 69199, QStringLiteral(""), true}}};
}

// Runs of lazy_layout_fuzz that once failed, minimised: replayed on a view
// on Qt's layout and one on the lazy layout, every step agrees.
void TestLazyLayout::fuzzedRunsAgreeWithQt() {
    QFETCH(layout_fuzz::Run, run);
    const std::optional<layout_fuzz::Failure> failure = layout_fuzz::Replay(run);
    QVERIFY2(!failure,
             failure
                 ? qPrintable(QStringLiteral("step %1: %2").arg(failure->step).arg(failure->what))
                 : "");
}

QTEST_MAIN(TestLazyLayout)
#include "test_lazy_layout.moc"
