#include "document/lazy_layout.h"
#include "document/rich_text_box.h"
#include "support/test_env.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <memory>

using DocEdit = std::function<void(QTextDocument&)>;
Q_DECLARE_METATYPE(DocEdit)

// The layout that large plain records get: it lays out only what is shown
// or asked for, keeps its positions past the 2^25 pixels of Qt's own, and
// otherwise puts every line where Qt's layout would.
class TestLazyLayout : public QObject {
    Q_OBJECT
private slots:
    void heightSumsFindEveryBlock();
    void placesLinesAsQtDoes_data();
    void placesLinesAsQtDoes();
    void editsKeepTheBlocksInPlace_data();
    void editsKeepTheBlocksInPlace();
    void paintedInTheMiddleOfAnEdit();
    void tallRecordShowsItsEnd();
    void loadedRecordIsLaidOutOnlyWhereShown();
};

namespace {

// Two views of the same text side by side, one on Qt's layout and one on
// the lazy one.
struct SideBySide {
    QTextEdit qt;
    QTextEdit lazy;
    SideBySide(const QString& text, QTextEdit::LineWrapMode wrap) {
        for (QTextEdit* view : {&qt, &lazy}) {
            view->resize(240, 200);
            view->setLineWrapMode(wrap);
            auto* doc = new QTextDocument(view);
            QFont font = view->document()->defaultFont();
            font.setPixelSize(13);
            doc->setDefaultFont(font);
            doc->setPlainText(text);
            if (view == &lazy)
                doc->setDocumentLayout(new LazyLayout(doc));
            view->setDocument(doc);
            view->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&lazy));
        QCoreApplication::processEvents();
    }
};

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
    QTextDocument* qtDoc = views.qt.document();
    QTextDocument* lazyDoc = views.lazy.document();
    QVERIFY(IsLazyLayout(lazyDoc->documentLayout()));
    // The caret goes to the same place for every position...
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
    // ...a click anywhere lands on the same position...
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
    // ...and the page is as tall, with the same scroll range.
    QCOMPARE(lazyDoc->documentLayout()->documentSize().height(),
             qtDoc->documentLayout()->documentSize().height());
    QCOMPARE(views.lazy.verticalScrollBar()->maximum(), views.qt.verticalScrollBar()->maximum());
    // The same lines are painted.
    QCOMPARE(views.lazy.viewport()->grab().toImage(), views.qt.viewport()->grab().toImage());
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
        const QList<QRectF> lazy = BlockRects(*views.lazy.document());
        const QList<QRectF> qt = BlockRects(*edited);
        QCoreApplication::processEvents();
        QCOMPARE(lazy.size(), qt.size());
        for (qsizetype i = 0; i < lazy.size(); ++i) {
            QVERIFY2(lazy[i].top() == qt[i].top() && lazy[i].height() == qt[i].height(),
                     qPrintable(QStringLiteral("block %1: %2, lazy %3")
                                    .arg(i)
                                    .arg(Describe(qt[i]))
                                    .arg(Describe(lazy[i]))));
        }
        QCOMPARE(views.lazy.document()->documentLayout()->documentSize().height(),
                 edited->documentLayout()->documentSize().height());
        QCOMPARE(views.lazy.verticalScrollBar()->maximum(),
                 views.qt.verticalScrollBar()->maximum());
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
    QVERIFY(views.lazy.cursorForPosition(QPoint(10, 150)).position() >= 0);
    QVERIFY(views.lazy.cursorRect(c).isValid());
    c.endEditBlock();
    QCoreApplication::processEvents();
    QTextDocument* edited = doc->clone(&views.qt);
    views.qt.setDocument(edited);
    QCoreApplication::processEvents();
    QCOMPARE(BlockRects(*doc), BlockRects(*edited));
    QCOMPARE(views.lazy.viewport()->grab().toImage(), views.qt.viewport()->grab().toImage());
}

// Far taller than the 2^25 pixels of Qt's layout: the end is shown where it
// is, painted there, and reached with a handful of blocks laid out.
void TestLazyLayout::tallRecordShowsItsEnd() {
    constexpr double kLimitPx = 33554432.0;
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
    const QRectF last = layout->blockBoundingRect(doc->lastBlock());
    QVERIFY2(last.top() > 1.4 * kLimitPx, qPrintable(QString::number(last.top())));
    QVERIFY(view.verticalScrollBar()->maximum() + view.viewport()->height() >= last.bottom());
    const QRect caret = view.cursorRect();
    QVERIFY2(view.viewport()->rect().contains(caret.center()), qPrintable(Describe(caret)));
    QCOMPARE(view.cursorForPosition(caret.center()).block().text(), QStringLiteral("end"));
    QVERIFY2(layout->LaidOutBlocks() < 10, qPrintable(QString::number(layout->LaidOutBlocks())));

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
    box.resize(400, 300);
    box.SetRightMargin(1000000.0);
    box.SetBackgroundLoad(16, 24);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.OpenRecordFile(path).ok());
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
    QCOMPARE(box.textCursor().block().text(), QStringLiteral("line 19999!"));
    QVERIFY(box.viewport()->rect().contains(box.cursorRect().center()));
    QVERIFY(box.Text().endsWith(QStringLiteral("line 19998\r\nline 19999!")));
}

QTEST_MAIN(TestLazyLayout)
#include "test_lazy_layout.moc"
