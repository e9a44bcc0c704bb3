/*
 * Turns a seed into a list of random edits and replays it on two record views, reporting the first
 * difference. MakeRun draws the steps, and Replay builds a fresh Pair and applies them one by one
 * until a step returns a description of what went wrong. Positions are kept in millionths of the
 * text or scroll range, so a step still means something after other steps are dropped. Minimise
 * relies on this: it replays ever shorter copies of a run and keeps those that still fail. For
 * that, the record and the steps must depend on nothing but the Run, so no new random numbers are
 * drawn while steps are applied.
 */
#include "support/layout_fuzz.h"

#include "document/record_document.h"
#include "document/record_file.h"
#include "document/rich_text_box.h"
#include "layout/lazy_layout.h"
#include "support/test_env.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace layout_fuzz {
namespace {

// The standard fixes the numbers that mt19937 gives for a seed, but not how its distributions use
// them, so the remainder is taken by hand. Each draw moves the engine on: adding, removing or
// reordering one changes everything that an old seed produces after it.
class Random {
public:
    explicit Random(quint32 seed) : engine(seed) {}
    // Gives 0 to n - 1. For n = 0 it returns 0 without a draw, as a remainder by zero is
    // undefined.
    quint32 Below(quint32 n) { return n == 0 ? 0 : quint32(engine() % n); }
    bool Chance(quint32 inHundred) { return Below(100) < inHundred; }
    // A place in millionths, 0 to 999999, that Pair::Apply scales to the text or the scroll range
    // of the moment.
    quint32 Fraction() { return Below(1000000); }

    // Joins the words with single spaces. The list mixes wide, narrow and tabbed words but holds
    // no line break, so the result never starts a new block.
    QString Words(int count) {
        static const char* const kWords[] = {
            "a",      "lorem", "ipsum", "dolor",        "sit",         "amet", "wide",
            "WWWWWW", "iii",   "x",     "tabbed\tword", "consectetur", "ab"};
        QString s;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                s += QLatin1Char(' ');
            s += QLatin1String(kWords[Below(std::size(kWords))]);
        }
        return s;
    }

    QString Lines(int count) {
        QString s;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                s += QLatin1Char('\n');
            // Mostly short lines, some empty, a few that run on far.
            const quint32 kind = Below(10);
            // kind runs from 0 to 9: 0 gives an empty line, 1 to 7 give one to eight words, 8 and
            // 9 give 30 to 89 words.
            s += kind == 0 ? QString() : Words(kind < 8 ? int(1 + Below(8)) : int(30 + Below(60)));
        }
        return s;
    }

private:
    std::mt19937 engine;
};

// Paragraphs in the formats rich text records bring: margins, spacing, line
// heights, alignment and fonts of other sizes.
std::unique_ptr<QTextDocument> FormattedRecord(Random& r, int paragraphs) {
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    for (int i = 0; i < paragraphs; ++i) {
        QTextBlockFormat block;
        QTextCharFormat chars;
        // Each paragraph gets at most one kind of format. Below(7) gives 0 to 6, and 6 falls to
        // the default: a paragraph left as it is.
        switch (r.Below(7)) {
        case 0:
            block.setTopMargin(double(r.Below(20)));
            block.setBottomMargin(double(r.Below(20)));
            break;
        case 1:
            block.setLineHeight(100 + double(r.Below(80)), QTextBlockFormat::ProportionalHeight);
            break;
        case 2:
            block.setLeftMargin(double(r.Below(40)));
            // The indent runs from -10 to 19. With a left margin of 4 and an indent of -10, the
            // first line starts 6 left of the page, which is why the caret check in Apply allows
            // for a caret out of view sideways.
            block.setTextIndent(double(r.Below(30)) - 10);
            break;
        case 3:
            block.setAlignment(r.Chance(50) ? Qt::AlignRight : Qt::AlignJustify);
            break;
        case 4:
            chars.setFontPointSize(6 + double(r.Below(20)));
            break;
        case 5:
            block.setLineHeight(12 + double(r.Below(16)), QTextBlockFormat::FixedHeight);
            block.setTopMargin(double(r.Below(9)));
            break;
        default:
            break;
        }
        // A new document already holds one empty block. The first paragraph takes that one over,
        // so the record ends up with exactly as many blocks as were asked for.
        if (i == 0) {
            c.setBlockFormat(block);
            c.setBlockCharFormat(chars);
        } else {
            c.insertBlock(block, chars);
        }
        QString text = r.Words(r.Chance(70) ? int(1 + r.Below(10)) : int(20 + r.Below(40)));
        // A line separator breaks the line inside the block, so some blocks hold several lines
        // even without wrapping.
        if (r.Chance(15))
            text += QChar::LineSeparator + r.Words(int(1 + r.Below(5)));
        c.insertText(text, chars);
    }
    // As read from a file: nothing to undo.
    doc->clearUndoRedoStacks();
    return doc;
}

QString Describe(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The two views of one run.
class Pair {
public:
    Pair(const Run& run, TestProgramFolder& folder) {
        for (RichTextBox* view : {&qt, &lazy}) {
            view->resize(360, 300);
            view->SetRightMargin(run.wrapped ? 0 : RichTextBox::kNoWrapMargin);
            view->show();
        }
        // Seeded with the run's seed alone, unlike the steps in MakeRun, so the wrapped and the
        // unwrapped run of one seed open the same record.
        Random r(run.seed);
        if (run.formatted) {
            std::unique_ptr<QTextDocument> doc = FormattedRecord(r, int(20 + r.Below(60)));
            RecordContent copy;
            // The clone has to be taken before doc is moved into content below, which leaves doc
            // empty.
            copy.rich.reset(doc->clone());
            copy.rich->clearUndoRedoStacks();
            RecordContent content;
            content.rich = std::move(doc);
            lazy.ShowRecord(std::move(content));
            qt.ShowRecord(std::move(copy));
            // The same document on Qt's own layout, made anew.
            qt.document()->setDocumentLayout(nullptr);
            // With no layout set, Qt makes its default one on this call.
            qt.document()->documentLayout();
            qt.SetRightMargin(qt.RightMargin());
        } else {
            // Read as a large record is: in the background, into a document
            // on the lazy layout, its lines sharing blocks. Qt's view shows
            // the same document on its own layout.
            const QString text = r.Lines(int(40 + r.Below(200)));
            const QString path = folder.writeFile(QStringLiteral("Data/r.txt"), text.toUtf8());
            OpenRecordInto(lazy, path, {16, 24});
            // Must come before the clone below, which copies only what the document holds at that
            // moment.
            lazy.FinishLoading();
            RecordContent copy;
            copy.rich.reset(lazy.document()->clone());
            copy.rich->clearUndoRedoStacks();
            qt.ShowRecord(std::move(copy));
            qt.document()->setDocumentLayout(nullptr);
            qt.document()->documentLayout();
            qt.SetRightMargin(qt.RightMargin());
        }
        Idle();
    }

    // Handling one event can post others, so the queue is run several times. The number of rounds
    // is fixed: slow layout work may still be unfinished afterwards, and the checks have to allow
    // for that.
    void Idle() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // Applies one step to both views; returns what went wrong, if anything.
    std::optional<QString> Apply(const Step& s) {
        // Set by the steps that press a key. Only those must leave the caret in view; wrapping,
        // resizing and scrolling may move it out.
        bool key = false;
        for (RichTextBox* view : {&qt, &lazy}) {
            QTextDocument* doc = view->document();
            const int chars = doc->characterCount();
            // characterCount includes the block end that closes the document, so chars - 1 is the
            // last place for a caret. With 501 characters, s.at = 500000 gives position 250. The
            // product can pass the range of an int, hence qint64. Both views get the same position
            // because the step before ended with equal texts.
            const int at = int(qint64(s.at) * (chars - 1) / 1000000);
            QTextCursor c(doc);
            c.setPosition(at);
            switch (s.op) {
            case Op::Type:
            case Op::Return:
            case Op::Backspace:
            case Op::Delete:
            case Op::RemoveRange:
            case Op::Paste:
                if (s.op == Op::RemoveRange) {
                    // Selects up to 399 characters, cut off at the end of the text. An extent that
                    // is a multiple of 400 selects nothing, and the Delete key then removes a
                    // single character.
                    const int to = std::min(chars - 1, at + int(s.extent % 400));
                    c.setPosition(to, QTextCursor::KeepAnchor);
                }
                view->setTextCursor(c);
                key = true;
                // Real key events go through the view's own key handling, which calling the
                // document directly would bypass. The last branch serves both Delete and
                // RemoveRange, whose selection the key removes.
                if (s.op == Op::Type)
                    QTest::keyClicks(view, s.text);
                else if (s.op == Op::Return)
                    QTest::keyClick(view, Qt::Key_Return);
                else if (s.op == Op::Backspace)
                    QTest::keyClick(view, Qt::Key_Backspace);
                else if (s.op == Op::Paste) {
                    QGuiApplication::clipboard()->setText(s.text);
                    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
                } else
                    QTest::keyClick(view, Qt::Key_Delete);
                break;
            case Op::Undo:
                key = true;
                QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
                break;
            case Op::Redo:
                key = true;
                QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
                break;
            case Op::Wrap:
                view->SetRightMargin(view->RightMargin() > 0 ? 0 : RichTextBox::kNoWrapMargin);
                break;
            case Op::CtrlEnd:
            case Op::CtrlHome:
                key = true;
                QTest::keyClick(view, s.op == Op::CtrlEnd ? Qt::Key_End : Qt::Key_Home,
                                Qt::ControlModifier);
                break;
            case Op::PageKey:
                key = true;
                view->setTextCursor(c);
                QTest::keyClick(view, s.extent % 2 ? Qt::Key_PageDown : Qt::Key_PageUp);
                break;
            case Op::Resize:
                // Widths from 180 to 679 and heights from 120 to 519, taken from the step's own
                // numbers so that a replay repeats them.
                view->resize(int(180 + s.at % 500), int(120 + s.extent % 400));
                break;
            case Op::Scroll:
                break;
            }
        }
        Idle();
        // Scrolling waits until both views have handled their events, as the value is scaled by
        // each bar's own maximum: 500000 on a maximum of 1200 gives 600. The two maxima may differ
        // while the lazy view still estimates, so the views need not land on the same place.
        if (s.op == Op::Scroll) {
            for (RichTextBox* view : {&qt, &lazy}) {
                QScrollBar* bar = view->verticalScrollBar();
                bar->setValue(int(qint64(s.at) * bar->maximum() / 1000000));
            }
            Idle();
        }
        const QString qtText = qt.document()->toRawText();
        const QString lazyText = lazy.document()->toRawText();
        // Comes first because every later check compares positions and blocks pairwise, which
        // means nothing once the texts differ.
        if (qtText != lazyText) {
            qsizetype at = 0;
            // If one text is the start of the other, this stops at the shorter one's end and the
            // message shows an empty piece for it.
            while (at < qtText.size() && at < lazyText.size() && qtText[at] == lazyText[at])
                ++at;
            return QStringLiteral("the texts differ from %1: \"%2\", lazy \"%3\"")
                .arg(at)
                .arg(qtText.mid(at, 20), lazyText.mid(at, 20));
        }
        for (QTextBlock x = qt.document()->begin(), y = lazy.document()->begin();
             x.isValid() && y.isValid(); x = x.next(), y = y.next()) {
            if (x.blockFormat() != y.blockFormat() || x.charFormat() != y.charFormat())
                return QStringLiteral("block %1 has other formats").arg(x.blockNumber());
        }
        if (key) {
            // Qt's view, which may still be laying out in slices, at least
            // shows part of the caret's height. Across, a line may start left
            // of the page (an indent out), in both views alike.
            const bool acrossInQt =
                qt.cursorRect().left() >= 0 && qt.cursorRect().right() < qt.viewport()->width();
            for (RichTextBox* view : {&qt, &lazy}) {
                const QRect caret = view->cursorRect();
                const QRect area = view->viewport()->rect();
                const bool down =
                    view == &lazy ? caret.center().y() >= 0 && caret.center().y() < area.height()
                                  : caret.bottom() >= 0 && caret.top() < area.height();
                // Sideways, Qt's view is the measure and cannot fail: the lazy view must show the
                // caret across only where Qt's view does.
                const bool across = view == &qt || !acrossInQt ||
                                    (caret.center().x() >= 0 && caret.center().x() < area.width());
                if (!down || !across)
                    return QStringLiteral("%1 caret %2 out of the %3x%4 viewport (scroll %5 of %6)")
                        .arg(view == &qt ? "Qt's" : "the lazy view's")
                        .arg(Describe(caret))
                        .arg(view->viewport()->width())
                        .arg(view->viewport()->height())
                        .arg(view->verticalScrollBar()->value())
                        .arg(view->verticalScrollBar()->maximum());
            }
        }
        // Scrolled to the top, every block in view has all those above it
        // laid out: they must lie where Qt puts them, even if the rest of
        // the record is still estimated.
        if (s.full || lazy.verticalScrollBar()->value() == 0)
            return Compare(s, s.full);
        // A step without a full check, and with the lazy view scrolled down, has held once the
        // texts, formats and caret have passed.
        return std::nullopt;
    }

private:
    // A full check covers every block, the page size and the scroll ranges; a short one stops
    // below the visible part. Neither is a mere look: asking the lazy layout for a block's place
    // makes it lay that block out, so a check can change what later steps run into.
    std::optional<QString> Compare(const Step& s, bool full) {
        // Qt's layout of the text as it stands, laid out anew in a view of
        // the same size: the record view on Qt's layout lays out in slices,
        // and may not have reached the end yet.
        QTextDocument* shown = qt.document();
        // The clone belongs to the reference view, and the one from the check before is deleted
        // below once it has been replaced.
        QTextDocument* a = shown->clone(&reference);
        // A clone drops the first block's formats.
        QTextCursor first(a);
        first.setBlockFormat(shown->begin().blockFormat());
        first.setBlockCharFormat(shown->begin().charFormat());
        a->setDefaultFont(shown->defaultFont());
        a->setDefaultTextOption(shown->defaultTextOption());
        a->setDocumentMargin(shown->documentMargin());
        // QTextEdit may itself delete its old document when it is given another. The QPointer is
        // then null, which prevents a second delete.
        const QPointer<QTextDocument> old = reference.document();
        reference.setLineWrapMode(lazy.lineWrapMode());
        reference.resize(lazy.size());
        reference.setDocument(a);
        if (old && old->parent() == &reference)
            delete old;
        reference.show();
        // Page keys move the caret by what is shown: the views may differ.
        QTextCursor caret(a);
        caret.setPosition(lazy.textCursor().position());
        reference.setTextCursor(caret);
        Idle();
        QTextDocument* b = lazy.document();
        // Called for its effect, not its result: Qt's layout finishes the whole document before it
        // answers.
        a->documentLayout()->documentSize();
        // In order from the top: each block then has every block above it
        // laid out, as Qt's layout places them.
        std::vector<QRectF> qtRects;
        std::vector<QRectF> lazyRects;
        for (QTextBlock x = a->begin(); x.isValid(); x = x.next())
            qtRects.push_back(a->documentLayout()->blockBoundingRect(x));
        // A scroll bar in one view only makes the viewport heights differ, so only the part that
        // both show counts.
        const int shownBottom = std::min(lazy.viewport()->height(), reference.viewport()->height());
        for (QTextBlock x = b->begin(); x.isValid(); x = x.next()) {
            lazyRects.push_back(b->documentLayout()->blockBoundingRect(x));
            // The first block that starts below the visible part is still in the list and still
            // compared; the loop ends after it.
            if (!full && lazyRects.back().top() > shownBottom)
                break;
        }
        Idle();
        if (full && qtRects.size() != lazyRects.size())
            return QStringLiteral("%1 blocks, lazy %2").arg(qtRects.size()).arg(lazyRects.size());
        for (size_t i = 0; i < std::min(qtRects.size(), lazyRects.size()); ++i) {
            // Compared exactly, without a tolerance. Left edge and width are left out, though the
            // message shows them.
            if (qtRects[i].top() != lazyRects[i].top() ||
                qtRects[i].height() != lazyRects[i].height())
                return QStringLiteral("block %1 of %2: %3, lazy %4")
                    .arg(i)
                    .arg(qtRects.size())
                    .arg(Describe(qtRects[i]), Describe(lazyRects[i]));
        }
        const QSizeF qtSize = a->documentLayout()->documentSize();
        const QSizeF lazySize = b->documentLayout()->documentSize();
        // Unwrapped, Qt's page without aligned lines is as wide as its text,
        // the lazy one as the view when that is wider: no scroll bar shows.
        const double qtWidth = std::max(qtSize.width(), b->pageSize().width());
        // The message gives Qt's own width, not the raised one that was compared: with a text 200
        // wide and a page 360 wide, the test uses 360 and the message says 200.
        if (full && (qtSize.height() != lazySize.height() || qtWidth != lazySize.width()))
            return QStringLiteral("page %1x%2, lazy %3x%4")
                .arg(qtSize.width())
                .arg(qtSize.height())
                .arg(lazySize.width())
                .arg(lazySize.height());
        const std::tuple<const char*, QScrollBar*, QScrollBar*> bars[] = {
            {"vertical", reference.verticalScrollBar(), lazy.verticalScrollBar()},
            {"horizontal", reference.horizontalScrollBar(), lazy.horizontalScrollBar()}};
        for (const auto& [name, x, y] : bars) {
            if (full && x->maximum() != y->maximum())
                return QStringLiteral("%1 range %2, lazy %3 (viewports %4x%5, lazy %6x%7)")
                    .arg(QLatin1String(name))
                    .arg(x->maximum())
                    .arg(y->maximum())
                    .arg(reference.viewport()->width())
                    .arg(reference.viewport()->height())
                    .arg(lazy.viewport()->width())
                    .arg(lazy.viewport()->height());
        }
        // Seen from the same place, the caret and clicks agree.
        for (const auto& [name, x, y] : bars)
            x->setValue(y->value());
        Idle();
        // setValue clamps to the bar's range. In a short check the ranges may differ: with the
        // lazy view at 500 and a reference maximum of 420, the views would show different places,
        // so the caret and click checks are skipped and the step counts as held.
        for (const auto& [name, x, y] : bars) {
            if (x->value() != y->value())
                return std::nullopt;
        }
        const bool caretShown = lazy.viewport()->rect().contains(lazy.cursorRect());
        // In a short check a caret outside the view may lie among blocks that are still estimated,
        // so its place is compared only when it is fully shown.
        if ((full || caretShown) && reference.cursorRect() != lazy.cursorRect())
            return QStringLiteral("caret at %1: %2, lazy %3")
                .arg(caret.position())
                .arg(Describe(reference.cursorRect()), Describe(lazy.cursorRect()));
        const QSize area(lazy.viewport()->width(), shownBottom);
        for (quint32 k = 0; k < 4; ++k) {
            // Four points worked out from the step, so a replay clicks the same places. With s.at
            // = 700000, k = 1 and a width of 340, x is (100000 + 131) % 340 = 171. The lower bound
            // of 1 avoids a remainder by zero.
            const QPoint p(int((s.at / 7 + k * 131) % quint32(std::max(area.width(), 1))),
                           int((s.extent / 5 + k * 97) % quint32(std::max(area.height(), 1))));
            const int x = reference.cursorForPosition(p).position();
            const int y = lazy.cursorForPosition(p).position();
            if (x != y)
                return QStringLiteral("click at %1,%2: %3, lazy %4")
                    .arg(p.x())
                    .arg(p.y())
                    .arg(x)
                    .arg(y);
        }
        return std::nullopt;
    }

    RichTextBox qt;
    RichTextBox lazy;
    // Holds a new clone of Qt's document in each Compare. Being a plain QTextEdit, it lays the
    // text out with Qt's layout.
    QTextEdit reference;
};

} // namespace

// Without a default case, compilers can warn when an Op is missing here. The "?" is for a value
// outside the listed ones.
const char* OpName(Op op) {
    switch (op) {
    case Op::Type:
        return "type";
    case Op::Return:
        return "return";
    case Op::Backspace:
        return "backspace";
    case Op::Delete:
        return "delete";
    case Op::RemoveRange:
        return "remove-range";
    case Op::Paste:
        return "paste";
    case Op::Undo:
        return "undo";
    case Op::Redo:
        return "redo";
    case Op::Wrap:
        return "wrap";
    case Op::CtrlEnd:
        return "ctrl+end";
    case Op::CtrlHome:
        return "ctrl+home";
    case Op::PageKey:
        return "page-key";
    case Op::Resize:
        return "resize";
    case Op::Scroll:
        return "scroll";
    }
    return "?";
}

Run MakeRun(quint32 seed, bool formatted, bool wrapped, int steps) {
    Run run{seed, formatted, wrapped, {}};
    // Mixes both flags into the seed, so the four variants of one seed get different steps: seed
    // 3, formatted and wrapped, starts from 23757 + 2 + 1 = 23760.
    Random r(seed * 7919u + (formatted ? 1 : 0) * 2 + (wrapped ? 1 : 0));
    for (int i = 0; i < steps; ++i) {
        Step s;
        const quint32 pick = r.Below(100);
        // Edits at the very start move every block below them.
        s.at = r.Chance(15) ? r.Below(2000) : r.Fraction();
        s.extent = r.Fraction();
        // The bounds are running totals out of 100: Type has 22, Return the next 10 (22 to 31),
        // and Scroll what is left, 94 to 99. Changing one bound shifts the share of its neighbour
        // too.
        if (pick < 22) {
            s.op = Op::Type;
            s.text = r.Words(int(1 + r.Below(4)));
        } else if (pick < 32) {
            s.op = Op::Return;
        } else if (pick < 40) {
            s.op = Op::Backspace;
        } else if (pick < 46) {
            s.op = Op::Delete;
        } else if (pick < 54) {
            s.op = Op::RemoveRange;
        } else if (pick < 62) {
            s.op = Op::Paste;
            // Two to six lines, so a paste brings at least one line break.
            s.text = r.Lines(int(2 + r.Below(5)));
        } else if (pick < 70) {
            s.op = Op::Undo;
        } else if (pick < 74) {
            s.op = Op::Redo;
        } else if (pick < 78) {
            s.op = Op::Wrap;
        } else if (pick < 83) {
            s.op = Op::CtrlEnd;
        } else if (pick < 86) {
            s.op = Op::CtrlHome;
        } else if (pick < 89) {
            s.op = Op::PageKey;
        } else if (pick < 94) {
            s.op = Op::Resize;
        } else {
            s.op = Op::Scroll;
        }
        s.full = r.Chance(40);
        run.steps.push_back(s);
    }
    return run;
}

// Returns the first failure, or nothing if all steps held. The folder and the views are new on
// each call, so nothing carries over between replays; the folder is declared first so that it
// outlives the views.
std::optional<Failure> Replay(const Run& run, bool verbose) {
    TestProgramFolder folder;
    Pair pair(run, folder);
    for (size_t i = 0; i < run.steps.size(); ++i) {
        const Step& s = run.steps[i];
        // Printed before the step is applied, so the last line shown is the step that failed.
        if (verbose)
            std::printf("  step %zu: %s at %u extent %u%s %s\n", i, OpName(s.op), s.at, s.extent,
                        s.full ? " (full check)" : "", qPrintable(s.text.left(40)));
        if (std::optional<QString> what = pair.Apply(s))
            return Failure{int(i), *what};
    }
    return std::nullopt;
}

QString RunName(const Run& run) {
    return QStringLiteral("seed %1 %2 %3")
        .arg(run.seed)
        .arg(run.formatted ? "formatted" : "plain")
        .arg(run.wrapped ? "wrapped" : "unwrapped");
}

// Drops steps, in ever smaller pieces, while the run still fails; the last
// step always checks in full.
Run Minimise(Run run, int failedAt) {
    // Steps after the failing one played no part in it. failedAt must be the index of a step in
    // the run, as Replay reports it.
    run.steps.resize(size_t(failedAt) + 1);
    run.steps.back().full = true;
    // Dropping one step can make an earlier one needless, so the passes repeat until a whole one
    // removes nothing.
    for (bool shrunk = true; shrunk;) {
        shrunk = false;
        // Ten steps are tried in pieces of 5, 2 and 1; halving 1 gives 0, which ends the loop.
        for (size_t piece = std::max<size_t>(run.steps.size() / 2, 1); piece >= 1; piece /= 2) {
            // The last step is never cut. After a successful cut, from stays put, because the
            // following steps have moved into its place.
            for (size_t from = 0; from + 1 < run.steps.size();) {
                Run shorter = run;
                const size_t to = std::min(from + piece, shorter.steps.size() - 1);
                shorter.steps.erase(shorter.steps.begin() + qsizetype(from),
                                    shorter.steps.begin() + qsizetype(to));
                // Any failure counts, at whatever step and of whatever kind, so the shortened run
                // may report something other than the run it came from.
                if (Replay(shorter, false)) {
                    run = shorter;
                    shrunk = true;
                } else {
                    from += piece;
                }
            }
        }
    }
    // Shorter text typed or pasted.
    for (size_t i = 0; i < run.steps.size(); ++i) {
        // Ten characters are tried as 5, 2 and 1, each a prefix of the one before. The first
        // length that no longer fails ends the search, and the last one that failed is kept.
        for (qsizetype keep = run.steps[i].text.size() / 2; keep > 0; keep /= 2) {
            Run shorter = run;
            shorter.steps[i].text.truncate(keep);
            if (!Replay(shorter, false))
                break;
            run = shorter;
        }
    }
    // Full checks lay everything out: the fewer, the closer to what a view
    // that only paints goes through.
    for (size_t i = 0; i + 1 < run.steps.size(); ++i) {
        if (!run.steps[i].full)
            continue;
        Run lighter = run;
        lighter.steps[i].full = false;
        if (Replay(lighter, false))
            run = lighter;
    }
    return run;
}

QString AsRow(const Run& run) {
    // Indexed by the number of the Op, so the names must stand in the order of the enum, and a new
    // Op needs its entry here.
    static const char* const kOps[] = {"Type",     "Return",  "Backspace", "Delete", "RemoveRange",
                                       "Paste",    "Undo",    "Redo",      "Wrap",   "CtrlEnd",
                                       "CtrlHome", "PageKey", "Resize",    "Scroll"};
    QString row = QStringLiteral("Run{%1, %2, %3, {")
                      .arg(run.seed)
                      .arg(run.formatted ? "true" : "false")
                      .arg(run.wrapped ? "true" : "false");
    for (const Step& s : run.steps) {
        QString text = s.text;
        // Backslashes come first: done later, this would double the ones that the other
        // replacements add, and a quote would end the literal early.
        text.replace(QLatin1String("\\"), QLatin1String("\\\\"))
            .replace(QLatin1Char('"'), QLatin1String("\\\""))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"))
            .replace(QLatin1Char('\t'), QLatin1String("\\t"));
        // The text and the flag go in with one arg call, so a "%5" inside the text is not taken
        // for a place to fill.
        row += QStringLiteral("\n    {Op::%1, %2, %3, QStringLiteral(\"%4\"), %5},")
                   .arg(QLatin1String(kOps[int(s.op)]))
                   .arg(s.at)
                   .arg(s.extent)
                   .arg(text, s.full ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return row + QStringLiteral("}}");
}

} // namespace layout_fuzz
