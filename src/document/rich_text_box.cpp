#include "rich_text_box.h"

#include "document/coloured_copy.h"
#include "document/record_loader.h"
#include "document/window_selection.h"
#include "layout/formats_only.h"
#include "layout/layout_driver.h"
#include "layout/layout_progress.h"
#include "layout/lazy_layout.h"
#include "layout/piece_joins.h"
#include "layout/plain_document.h"
#include "layout/shaping_policy.h"
#include "layout/tall_scroll_bar.h"
#include "layout/view_formats.h"
#include "platform/bgr_color.h"
#include "platform/twips.h"
#include "rtf/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kTwipsPerPixel = 15.0;
// Qt's document layout keeps its positions in 26.6 fixed point. A document
// without a page height is one page of about 8.4 million pixels, and once the
// text grows past that (some 640 000 lines) the layout spins on the same line
// for ever, the window with it. With pages it moves on page by page, up to
// about 33 million pixels; the few pixels left between pages are the
// document's margins, once every 75 000 lines or so.
constexpr qreal kPageHeightPx = 1000000.0;

// Lines longer than a block's most are shown in pieces (see
// FillPlainDocument).
constexpr qsizetype kPieceChars = kMaxBlockChars;
constexpr int kWrapsLine = kWrapsLineProperty;

// The record's text at its normal size.
constexpr double kTextPoints = 8.5;
constexpr int kZoomSteps[] = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};

} // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    // Pasted HTML would bring tables and images the offsets cannot count.
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    QFont font = WindowsDialogFont();
    font.setPointSizeF(kTextPoints);
    document()->setDefaultFont(font);
    SetRightMargin(kNoWrapMargin);
    WatchDocument(document());

    // Layout of large records.
    layoutDriver = new LayoutDriver(this);
    setVerticalScrollBar(new TallScrollBar(
        Qt::Vertical, [this](int maximum) { return VerticalMaximum(maximum); }, this));
    WatchPageHeight();
}

RichTextBox::~RichTextBox() {
    // The worker may still be telling this view it is ready.
    loader.reset();
}

int RichTextBox::VerticalMaximum(int maximum) const {
    // QTextEdit extrapolates the height of a document still being laid out
    // in an int of hundredths: past some 21 million pixels (1.6 million
    // lines) it overflows, the range turns negative, the bar hides, the
    // viewport widens and the whole document is laid out again, for ever.
    // Such a document's range comes from its layout instead.
    constexpr double kExtrapolatesUpTo = double(std::numeric_limits<int>::max()) / 100.0;
    if (IsLazyLayout(document()->documentLayout()))
        return maximum;
    const LayoutProgress progress = MeasureLayoutProgress(*document());
    // Past its 26.6 fixed point limit the layout's positions wrap round to
    // negative ones; the range stops at the limit, so that such a document
    // too keeps its bar instead of being laid out again and again.
    const bool wrapped = progress.bottom < 0;
    if (!wrapped && progress.bottom <= kExtrapolatesUpTo)
        return maximum;
    const double height =
        wrapped ? kLayoutLimitPx : progress.EstimatedHeight(document()->documentMargin());
    return int(std::clamp(height, 0.0, kLayoutLimitPx) - viewport()->height());
}

void RichTextBox::WatchPageHeight() {
    // A layout of the program's own needs neither pages nor a driver: it
    // lays out only what is shown, in positions that do not run out.
    if (IsLazyLayout(document()->documentLayout())) {
        layoutDriver->Watch(nullptr);
        return;
    }
    // QTextEdit lays the document out anew, with an unbounded page, also from
    // its own handler of a size change (a scroll bar appearing); this handler
    // is connected after it and so runs after it.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &RichTextBox::KeepPageHeight, Qt::UniqueConnection);
    layoutDriver->Watch(document());
    KeepPageHeight();
}

void RichTextBox::KeepPageHeight() {
    // QTextEdit sets an unbounded page height whenever it lays the document
    // out anew (a new document, wrapping switched, a font change).
    QTextDocument* doc = document();
    const QSizeF page = doc->pageSize();
    if (page.height() != kPageHeightPx && !IsLazyLayout(doc->documentLayout()))
        doc->setPageSize(QSizeF(page.width(), kPageHeightPx));
}

void RichTextBox::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    KeepPageHeight();
}

void RichTextBox::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    KeepPageHeight();
}

void RichTextBox::WatchDocument(QTextDocument* doc, std::optional<bool> needsShaping) {
    connect(doc, &QTextDocument::contentsChanged, this, [this, doc] {
        // The colouring's formats leave the text, and so its offsets, alone.
        if (!FormatsOnlyChange::Active(*doc))
            offsets.reset();
        pendingStart.reset();
    });
    connect(doc, &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                if (userInput > 0)
                    emit textEdited(position, removed, added);
            });

    // Coloured text: each colour run would otherwise go through the full
    // text shaper on its own, which makes laying out a coloured page several
    // times slower than the same page plain. Text that needs the shaper
    // keeps it; Latin text loses only kerning, which this small dialog font
    // barely uses.
    new ShapingFollowsText(doc, needsShaping);
}

void RichTextBox::AttachDocument(QTextDocument* doc, std::optional<bool> needsShaping) {
    SwapDocument(doc, needsShaping);
    WatchPageHeight();
}

void RichTextBox::SwapDocument(QTextDocument* doc, std::optional<bool> needsShaping) {
    const QPointer<QTextDocument> old = document();
    setDocument(doc);
    // The reader cuts long paragraphs the same way.
    wrapsLines = true;
    WatchDocument(doc, needsShaping);
    offsets.reset();
    pendingStart.reset();
    doc->setModified(false);
    // A document of a record loaded before goes once control is back in the
    // event loop; till then it stays the view's child. The view's first one
    // belongs to its text control.
    if (old && old != doc && old->parent() == this)
        old->deleteLater();
}

QString RichTextBox::Text() const {
    CompleteLoad();
    return ToCrLfText(document()->toRawText(), WrapPositions());
}

void RichTextBox::SetText(const QString& text) {
    FinishLoading();
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ReplaceWithPlainText(lines);
}

void RichTextBox::ReplaceWithPlainText(const QString& lines) {
    // QTextEdit gives new plain text the caret's typing format, which after
    // styling a selection is that selection's; new content starts plain.
    QTextCursor start(document());
    start.setCharFormat(QTextCharFormat());
    setTextCursor(start);
    setPlainText(lines);
    wrapsLines = false;
}

void RichTextBox::ShowPlainText(const QString& lines) {
    if (LongestLine(lines) <= kPieceChars) {
        ReplaceWithPlainText(lines);
        return;
    }
    ReplaceWithPlainText(QString());
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // A record this small keeps a block for each line, as Qt would give it.
    wrapsLines = FillPlainDocument(*doc, lines, nullptr, 1);
    doc->setUndoRedoEnabled(undo);
    // The caret went along with the text put in at it; a record opens at
    // its start, as setPlainText leaves it.
    setTextCursor(QTextCursor(doc));
}

std::vector<qsizetype> RichTextBox::WrapPositions() const {
    return wrapsLines ? JoinPositions(*document()) : std::vector<qsizetype>();
}

void RichTextBox::UnmarkNewBlocks(int firstBlock) {
    // A block made by an edit (a key, a paste) copies the format of the block
    // it was split from; a new block is a line end of the user's.
    QTextCursor c = textCursor();
    if (!wrapsLines || c.blockNumber() <= firstBlock)
        return;
    c.joinPreviousEditBlock();
    for (QTextBlock b = document()->findBlockByNumber(firstBlock + 1);
         b.isValid() && b.blockNumber() <= c.blockNumber(); b = b.next()) {
        if (!b.blockFormat().hasProperty(kWrapsLine))
            continue;
        QTextCursor at(b);
        QTextBlockFormat f = b.blockFormat();
        f.clearProperty(kWrapsLine);
        at.setBlockFormat(f);
    }
    c.endEditBlock();
}

QTextDocument* RichTextBox::AdoptRichDocument(std::unique_ptr<QTextDocument> rich) {
    QTextDocument* doc = rich.release();
    doc->setParent(this);
    doc->setDefaultFont(document()->defaultFont());
    // A record of formatted paragraphs only is laid out where it is shown,
    // however tall; one with tables, lists or pictures keeps Qt's layout.
    if (LazyLayoutFits(*doc))
        doc->setDocumentLayout(new LazyLayout(doc, true));
    return doc;
}

void RichTextBox::ShowRecord(RecordContent content) {
    FinishLoading();
    if (content.rich) {
        AttachDocument(AdoptRichDocument(std::move(content.rich)));
    } else if (content.lines.size() >= BackgroundLoad::kFromBytes) {
        // Built as a record loaded in the background is, on the lazy layout:
        // laid out by Qt, its lines would be laid out all at once.
        PlainDocument built = BuildPlainDocument(std::move(content.lines), Format());
        built.document->setParent(this);
        AttachDocument(built.document.release(), built.needsShaping);
        wrapsLines = built.wrapsLines;
    } else {
        ShowPlainText(content.lines);
        document()->setModified(false);
    }
    loadedEncoding = content.encoding;
}

ViewFormat RichTextBox::Format() const {
    const int rows = lineWrapMode() == NoWrap
                         ? int(std::ceil(viewport()->height() /
                                         QFontMetricsF(document()->defaultFont()).lineSpacing()))
                         : 0;
    return {document()->defaultFont(), document()->defaultTextOption(),
            document()->pageSize().width(), rows};
}

void RichTextBox::ShowOpened(OpenedRecord opened) {
    // Keys held for the record loading are its edits before it goes.
    if (held)
        FinishLoading();
    loader.reset();
    DropParts();
    if (!opened.rest) {
        const RecordContent& c = opened.content;
        RecordFacts facts{{}, c.encoding, c.cannotHold, c.stamp, c.lineEnd};
        ShowRecord(std::move(opened.content));
        emit recordLoaded(facts);
        return;
    }
    ShowRecord(std::move(opened.content));
    document()->setModified(false);
    recordEnd = std::move(opened.end);
    loader = std::move(opened.rest);
    loader->Start([this] {
        QMetaObject::invokeMethod(this, &RichTextBox::LoaderReady, Qt::QueuedConnection);
    });
}

void RichTextBox::LoaderReady() {
    if (loader && loader->IsReady())
        FinishLoading();
}

void RichTextBox::CompleteLoad() const {
    if (loader)
        const_cast<RichTextBox*>(this)->FinishLoading();
}

void RichTextBox::FinishLoading() {
    if (!loader)
        return;
    LoadedRecord loaded = loader->Take();
    loader.reset();
    ShowLoaded(std::move(loaded));
}

void RichTextBox::ShowLoaded(LoadedRecord loaded) {
    RecordFacts facts{loaded.error, loaded.content.encoding, loaded.content.cannotHold,
                      loaded.content.stamp, loaded.content.lineEnd};
    if (!loaded.error.ok() || !loaded.document) {
        held.reset();
        DropParts();
        ReplaceWithPlainText(QString());
        emit recordLoaded(facts);
        return;
    }
    // Keys that acted on the part shown act again on the whole record, from
    // where the first of them found the caret and the view.
    const std::optional<HeldKeys> keys = std::exchange(held, std::nullopt);
    const QTextCursor shown = textCursor();
    const int anchor = keys ? keys->anchor : shown.anchor();
    const int position = keys ? keys->position : shown.position();
    const int across = keys ? keys->across : horizontalScrollBar()->value();
    const int down = keys ? keys->down : verticalScrollBar()->value();
    const QPoint bottomRight(viewport()->width(), viewport()->height());
    // The record's last lines have positions of their own.
    const int lastShown =
        showingEnd ? position : std::max(cursorForPosition(bottomRight).position(), position);

    QTextDocument* doc = loaded.document.release();
    doc->setParent(this);
    // A zoom while it loaded changed the view's font after the worker took it.
    if (doc->defaultFont() != document()->defaultFont())
        doc->setDefaultFont(document()->defaultFont());
    SwapDocument(doc, loaded.needsShaping);
    DropParts();
    wrapsLines = loaded.wrapsLines;
    loadedEncoding = loaded.content.encoding;
    const int last = doc->characterCount() - 1;
    QTextCursor c(doc);
    c.setPosition(std::min(anchor, last));
    c.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ScrollBackOnceLaidOut(doc, lastShown, across, down, true);
    // Told after the scrolling is set, so that whoever moves the view on
    // hearing it (a record read again goes back to its place) comes last.
    emit recordLoaded(facts);
    // Once the record is the document's, the keys are its edits.
    if (keys && document() == doc) {
        for (const std::unique_ptr<QKeyEvent>& key : keys->keys)
            keyPressEvent(key.get());
    }
}

void RichTextBox::ScrollBackOnceLaidOut(QTextDocument* doc, int lastShown, int across, int down,
                                        bool pageHeight) {
    // A record read again goes to its place right after its load: the page
    // height it waits for stays due.
    const bool due = pendingScroll && pendingScroll->doc == doc && pendingScroll->pageHeight;
    pendingScroll = PendingScroll{doc, lastShown, across, down, pageHeight || due};
    // Setting the page height lays a large record in Qt's layout out anew,
    // as the swap did, each a pass over all of its blocks: one per turn of
    // the event loop keeps the window answering. The lazy layout needs
    // neither pass.
    if (IsLazyLayout(doc->documentLayout()))
        ScrollBack();
    else
        QTimer::singleShot(0, this, &RichTextBox::ScrollBack);
}

void RichTextBox::ScrollBack() {
    if (!pendingScroll)
        return;
    const PendingScroll scroll = *pendingScroll;
    pendingScroll.reset();
    QTextDocument* doc = scroll.doc;
    if (!doc || document() != doc)
        return;
    if (scroll.pageHeight)
        WatchPageHeight();
    doc->documentLayout()->blockBoundingRect(
        doc->findBlock(std::min(scroll.lastShown, doc->characterCount() - 1)));
    horizontalScrollBar()->setValue(scroll.across);
    verticalScrollBar()->setValue(scroll.down);
}

void RichTextBox::ReadyForInput() {
    // A key that came with the last of a load, or right after it, acts on
    // the view as the user saw it: the scrolling that waits for the layout
    // comes first, or it would undo what the key did (Ctrl+End scrolled back
    // to the top) and a click would land on another line.
    FinishLoading();
    ScrollBack();
}

namespace {

ViewPlace::LineColumn LineColumnOf(QStringView text, qsizetype offset) {
    const QStringView before = text.left(offset);
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    return {before.count(QLatin1Char('\n')), offset - lineStart};
}

// The offset of a line and column in `text`, kept inside the line and the
// text.
qsizetype OffsetOf(QStringView text, ViewPlace::LineColumn at) {
    qsizetype start = 0;
    for (qsizetype line = 0; line < at.line; ++line) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            return text.size();
        start = end + 1;
    }
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = text.size();
    else if (end > start && text[end - 1] == QLatin1Char('\r'))
        --end;
    return std::min(start + at.column, end);
}

} // namespace

ViewPlace RichTextBox::Place() const {
    const QString text = Text();
    const TextOffsets& o = Offsets();
    const QTextCursor c = textCursor();
    const QPoint bottomRight(viewport()->width(), viewport()->height());
    ViewPlace place;
    place.anchor = LineColumnOf(text, o.ToText(c.anchor()));
    place.caret = LineColumnOf(text, o.ToText(c.position()));
    place.lastShownLine =
        std::max(LineColumnOf(text, o.ToText(cursorForPosition(bottomRight).position())).line,
                 place.caret.line);
    place.across = horizontalScrollBar()->value();
    place.down = verticalScrollBar()->value();
    return place;
}

void RichTextBox::GoTo(const ViewPlace& place) {
    const QString text = Text();
    const TextOffsets& o = Offsets();
    QTextCursor c = textCursor();
    c.setPosition(int(o.ToDoc(OffsetOf(text, place.anchor))));
    c.setPosition(int(o.ToDoc(OffsetOf(text, place.caret))), QTextCursor::KeepAnchor);
    setTextCursor(c);
    pendingStart.reset();
    horizontalScrollBar()->setValue(place.across);
    verticalScrollBar()->setValue(place.down);
    // The layout may not reach that far yet: once it does (laid out up to
    // the last line that was in sight), the scroll bars go back again.
    ScrollBackOnceLaidOut(document(), int(o.ToDoc(OffsetOf(text, {place.lastShownLine, 0}))),
                          place.across, place.down, false);
}

void RichTextBox::SetRightMargin(double twips) {
    rightMargin = twips;
    if (twips <= 0) {
        setLineWrapMode(QTextEdit::WidgetWidth);
    } else if (twips >= kNoWrapFrom) {
        setLineWrapMode(QTextEdit::NoWrap);
    } else {
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(int(twips / kTwipsPerPixel));
    }
    KeepPageHeight();
}

int RichTextBox::ZoomStep(int percent, int direction) {
    if (direction > 0) {
        for (const int step : kZoomSteps)
            if (step > percent)
                return step;
        return kZoomSteps[std::size(kZoomSteps) - 1];
    }
    int below = kZoomSteps[0];
    for (const int step : kZoomSteps)
        if (step < percent)
            below = step;
    return below;
}

void RichTextBox::SetZoom(int percent) {
    zoom = std::clamp(percent, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    QFont font = document()->defaultFont();
    font.setPointSizeF(kTextPoints * zoom / kZoomNormal);
    if (font == document()->defaultFont())
        return;
    // The caret's line stays where it was in the view, and in view if it
    // was.
    const QRect caret = cursorRect();
    const bool caretShown = viewport()->rect().intersects(caret);
    document()->setDefaultFont(font);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + cursorRect().top() - caret.top());
    if (caretShown) {
        ensureCursorVisible();
        KeepCaretInView();
    }
}

void RichTextBox::wheelEvent(QWheelEvent* event) {
    ScrollBack();
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0) {
            SetZoom(ZoomStep(zoom, delta));
            emit zoomedByWheel(zoom);
        }
        event->accept();
        return;
    }
    QTextEdit::wheelEvent(event);
}

const TextOffsets& RichTextBox::Offsets() const {
    CompleteLoad();
    if (!offsets)
        offsets.emplace(document()->toRawText(), WrapPositions());
    return *offsets;
}

qsizetype RichTextBox::SelStart() const {
    return Offsets().ToText(textCursor().selectionStart());
}

qsizetype RichTextBox::SelLength() const {
    const QTextCursor c = textCursor();
    return Offsets().ToText(c.selectionEnd()) - Offsets().ToText(c.selectionStart());
}

void RichTextBox::SetSelStart(qsizetype offset) {
    const TextOffsets& o = Offsets();
    const qsizetype textOffset = std::clamp<qsizetype>(offset, 0, o.TextLength());
    QTextCursor c = textCursor();
    c.setPosition(int(o.ToDoc(textOffset)));
    setTextCursor(c);
    pendingStart = PendingStart{textOffset, c.position()};
}

void RichTextBox::SetSelLength(qsizetype length) {
    const TextOffsets& o = Offsets();
    QTextCursor c = textCursor();
    const bool caretStayed =
        pendingStart && !c.hasSelection() && c.position() == pendingStart->docPosition;
    const qsizetype startText =
        caretStayed ? pendingStart->textOffset : o.ToText(c.selectionStart());
    const qsizetype endText = std::min(startText + std::max<qsizetype>(length, 0), o.TextLength());
    c.setPosition(int(o.ToDoc(startText)));
    c.setPosition(int(o.ToDoc(endText)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void RichTextBox::MergeSelectionFormat(const QTextCharFormat& format) {
    // With an empty selection this sets the format for typing, as the
    // selection members of a rich edit box do.
    mergeCurrentCharFormat(format);
}

void RichTextBox::SetSelColor(quint32 bgr) {
    FinishLoading();
    QTextCharFormat f;
    f.setForeground(ColorFromBgr(bgr));
    MergeSelectionFormat(f);
}

void RichTextBox::SetSelBold(bool bold) {
    FinishLoading();
    QTextCharFormat f;
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    MergeSelectionFormat(f);
}

void RichTextBox::SetSelItalic(bool italic) {
    FinishLoading();
    QTextCharFormat f;
    f.setFontItalic(italic);
    MergeSelectionFormat(f);
}

void RichTextBox::keyPressEvent(QKeyEvent* event) {
    std::optional<UserInput> selecting;
    if (!event->matches(QKeySequence::Copy) && !event->matches(QKeySequence::Cut))
        selecting.emplace(selectingForWindowSystem);
    // A rich text record's end is read on a worker of its own, far sooner
    // than the whole record: Ctrl+End waits for that instead.
    if (loader && !richEnd && !otherPart && event->matches(QKeySequence::MoveToEndOfDocument) &&
        loader->MakesEnd())
        richEnd = loader->TakeEnd();
    // A key that stays within the part shown (or the record's last lines,
    // which Ctrl+End shows) acts on it at once, and again on the whole
    // record once it is in. Any other waits for the whole record, even one
    // that only moves the caret: Ctrl+Shift+End from the first part must
    // reach the record's end, not the end of the part shown so far.
    if (loader && ActsWhileLoading(event)) {
        KeyOnPartShown(event);
        return;
    }
    ReadyForInput();
    emit KeyDown(event->key(), event->modifiers());
    const UserInput input(userInput);
    ActOnKey(event);
}

namespace {

// A word key: Ctrl+Left or Ctrl+Right (with Shift, selecting), or
// Ctrl+Backspace or Ctrl+Delete.
struct WordKey {
    bool forward = false;
    bool select = false;
    bool remove = false;
};
std::optional<WordKey> WordKeyOf(const QKeyEvent* event) {
    static constexpr std::pair<QKeySequence::StandardKey, WordKey> kWordKeys[] = {
        {QKeySequence::MoveToNextWord, {true, false, false}},
        {QKeySequence::MoveToPreviousWord, {false, false, false}},
        {QKeySequence::SelectNextWord, {true, true, false}},
        {QKeySequence::SelectPreviousWord, {false, true, false}},
        {QKeySequence::DeleteEndOfWord, {true, false, true}},
        {QKeySequence::DeleteStartOfWord, {false, false, true}},
    };
    for (const auto& [sequence, word] : kWordKeys) {
        if (event->matches(sequence))
            return word;
    }
    return std::nullopt;
}

bool MovesCaret(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

bool RichTextBox::ActsOnPartShown(const QKeyEvent* event) {
    // A modifier pressed on its own does nothing yet.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        break;
    }
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    if (MovesCaret(event->key()))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool RichTextBox::ActsWhileLoading(const QKeyEvent* event) const {
    if (event->matches(QKeySequence::MoveToStartOfDocument) ||
        event->matches(QKeySequence::SelectAll))
        return true;
    if (event->matches(QKeySequence::MoveToEndOfDocument))
        return recordEnd.has_value() || richEnd || otherPart;
    // A selection to the record's start or end, from a caret in the part
    // that holds it.
    if (event->matches(QKeySequence::SelectStartOfDocument))
        return !showingEnd;
    if (event->matches(QKeySequence::SelectEndOfDocument))
        return showingEnd;
    // The word keys go no farther than the caret keys.
    if (!WordKeyOf(event) && !ActsOnPartShown(event))
        return false;
    const QTextCursor c = textCursor();
    const bool wholePart = c.selectionStart() == 0 && c.hasSelection() &&
                           c.selectionEnd() == document()->characterCount() - 1;
    return !wholePart || !MovesCaret(event->key());
}

void RichTextBox::KeyOnPartShown(QKeyEvent* event) {
    if (!held) {
        const QTextCursor c = textCursor();
        held = HeldKeys{c.anchor(),
                        c.position(),
                        horizontalScrollBar()->value(),
                        verticalScrollBar()->value(),
                        {}};
    }
    held->keys.emplace_back(event->clone());
    // The record's last lines show at once; the keys after act on them.
    if (event->matches(QKeySequence::MoveToEndOfDocument) && !showingEnd)
        ShowPartOfRecord(true);
    else if (event->matches(QKeySequence::MoveToStartOfDocument) && showingEnd)
        ShowPartOfRecord(false);
    // No edit of the record's yet: that is the key acting on the whole.
    ActOnKey(event);
}

void RichTextBox::ShowPartOfRecord(bool end) {
    if (end && !otherPart && richEnd) {
        otherPart = AdoptRichDocument(std::move(richEnd));
        WatchDocument(otherPart);
        otherPartWraps = true;
    } else if (end && !otherPart) {
        PlainDocument built = BuildPlainDocument(QString(*recordEnd), Format());
        built.document->setParent(this);
        WatchDocument(built.document.get(), built.needsShaping);
        otherPartWraps = built.wrapsLines;
        otherPart = built.document.release();
    }
    QTextDocument* shown = document();
    QTextDocument* next = otherPart;
    // The view's first document is its text control's, which would delete
    // it on the swap; this part is wanted again.
    shown->setParent(this);
    setDocument(next);
    // A zoom since the part was last shown.
    if (next->defaultFont() != shown->defaultFont())
        next->setDefaultFont(shown->defaultFont());
    otherPart = shown;
    std::swap(wrapsLines, otherPartWraps);
    showingEnd = end;
    offsets.reset();
    pendingStart.reset();
    WatchPageHeight();
}

void RichTextBox::DropParts() {
    if (otherPart && otherPart != document())
        otherPart->deleteLater();
    otherPart = nullptr;
    showingEnd = false;
    recordEnd.reset();
    richEnd.reset();
}

void RichTextBox::ActOnKey(QKeyEvent* event) {
    if (DeleteAcrossJoin(event) || MoveWordAcrossJoin(event) || WordInLine(event))
        return;
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int firstBlock = document()->findBlock(textCursor().selectionStart()).blockNumber();
    const int caret = textCursor().position();
    QTextEdit::keyPressEvent(event);
    if (newLine)
        UnmarkNewBlocks(firstBlock);
    StepOverJoins(event, caret);
    KeepCaretInView();
}

void RichTextBox::KeepCaretInView() {
    // The lazy layout estimates the blocks it has not shown: scrolled to the
    // caret, the blocks that come into view may turn out taller or shorter,
    // and move the caret out of it. Laid out for real, they stay put, and a
    // few scrolls more bring the caret back for good.
    auto* layout = qobject_cast<LazyLayout*>(document()->documentLayout());
    if (!layout)
        return;
    constexpr int kMostScrolls = 8;
    for (int i = 0; i < kMostScrolls; ++i) {
        const int down = verticalScrollBar()->value();
        const int across = horizontalScrollBar()->value();
        layout->LayOutBetween(down, down + viewport()->height());
        if (viewport()->rect().contains(cursorRect()))
            return;
        ensureCursorVisible();
        if (verticalScrollBar()->value() == down && horizontalScrollBar()->value() == across)
            return;
    }
}

bool RichTextBox::DeleteAcrossJoin(QKeyEvent* event) {
    if (!wrapsLines || isReadOnly() || textCursor().hasSelection())
        return false;
    LineStep kind;
    if (event->matches(QKeySequence::DeleteStartOfWord))
        kind = LineStep::PreviousWord;
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        kind = LineStep::NextWord;
    else if (event->matches(QKeySequence::Delete))
        kind = LineStep::NextChar;
    else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        kind = LineStep::PreviousChar;
    else
        return false;
    const std::optional<DocRange> range =
        StepAcrossJoins(*document(), textCursor().position(), kind);
    if (!range)
        return false;
    QTextCursor c = textCursor();
    RemoveKeepingJoins(c, *range);
    setTextCursor(c);
    event->accept();
    return true;
}

bool RichTextBox::MoveWordAcrossJoin(QKeyEvent* event) {
    const std::optional<WordKey> word = WordKeyOf(event);
    if (!wrapsLines || !word || word->remove)
        return false;
    QTextCursor c = textCursor();
    const std::optional<DocRange> range = StepAcrossJoins(
        *document(), c.position(), word->forward ? LineStep::NextWord : LineStep::PreviousWord);
    if (!range)
        return false;
    c.setPosition(word->forward ? range->to : range->from,
                  word->select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(c);
    event->accept();
    return true;
}

bool RichTextBox::WordInLine(QKeyEvent* event) {
    const std::optional<WordKey> word = WordKeyOf(event);
    if (!word)
        return false;
    QTextCursor c = textCursor();
    // A selection is what the delete keys take, as Qt's view has it.
    if (word->remove && (isReadOnly() || c.hasSelection()))
        return false;
    const std::optional<int> target = WordStepInLine(
        *document(), c.position(), word->forward ? LineStep::NextWord : LineStep::PreviousWord);
    if (!target)
        return false;
    c.setPosition(*target,
                  word->remove || word->select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    if (word->remove)
        c.removeSelectedText();
    setTextCursor(c);
    event->accept();
    return true;
}

void RichTextBox::StepOverJoins(QKeyEvent* event, int before) {
    // A caret key that crossed only a join moved over no character of the
    // record: it takes its step again beyond the join.
    if (!wrapsLines)
        return;
    const bool caretKey = event->matches(QKeySequence::MoveToNextChar) ||
                          event->matches(QKeySequence::MoveToPreviousChar) ||
                          event->matches(QKeySequence::SelectNextChar) ||
                          event->matches(QKeySequence::SelectPreviousChar) ||
                          event->matches(QKeySequence::MoveToNextWord) ||
                          event->matches(QKeySequence::MoveToPreviousWord) ||
                          event->matches(QKeySequence::SelectNextWord) ||
                          event->matches(QKeySequence::SelectPreviousWord);
    if (!caretKey)
        return;
    for (int after = textCursor().position(); CrossedOnlyJoin(*document(), before, after);
         after = textCursor().position()) {
        before = after;
        QTextEdit::keyPressEvent(event);
    }
}

void RichTextBox::mousePressEvent(QMouseEvent* event) {
    // The middle button pastes. A click of the left one only puts the caret
    // into the part shown, which the whole record begins with, unless keys
    // acted on it: they act on the whole first.
    if (event->button() != Qt::LeftButton || held)
        FinishLoading();
    ScrollBack();
    emit MouseDown(event->button(), event->modifiers(), event->globalPosition().toPoint());
    const UserInput input(userInput);
    const UserInput selecting(selectingForWindowSystem);
    // Where a third click lands, before Qt's selection of its block scrolls
    // to the block's end.
    const bool tripleClick = IsTripleClick(event);
    const int clicked = tripleClick ? cursorForPosition(event->position().toPoint()).position() : 0;
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QTextEdit::mousePressEvent(event);
    if (tripleClick)
        SelectClickedLine(clicked, scrolled);
}

void RichTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        lastDoubleClick = DoubleClick{event->timestamp(), event->position().toPoint()};
    const UserInput input(userInput);
    const UserInput selecting(selectingForWindowSystem);
    QTextEdit::mouseDoubleClickEvent(event);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent* event) {
    // The end of a selection by the mouse, which Qt makes the window
    // system's.
    const UserInput selecting(selectingForWindowSystem);
    QTextEdit::mouseReleaseEvent(event);
}

bool RichTextBox::IsTripleClick(const QMouseEvent* event) const {
    // As Qt's view tells one: a press soon after a double click, and near it.
    return event->button() == Qt::LeftButton && lastDoubleClick &&
           event->timestamp() - lastDoubleClick->timestamp <
               quint64(QApplication::doubleClickInterval()) &&
           (event->position().toPoint() - lastDoubleClick->pos).manhattanLength() <
               QApplication::startDragDistance();
}

void RichTextBox::SelectClickedLine(int clicked, QPoint scrolled) {
    const QTextCursor selected = textCursor();
    const QTextBlock block = document()->findBlock(clicked);
    const QString text = block.text();
    if (!selected.hasSelection() || !text.contains(QChar::LineSeparator))
        return;
    const int at = std::clamp(clicked - block.position(), 0, int(text.size()));
    const LineSpan span = LineAround(text, at);
    const int start = span.start;
    // Qt's selection of a block takes its separator too where it did.
    const bool withSeparator = selected.selectionEnd() > block.position() + int(text.size());
    const int end = span.end + (withSeparator ? 1 : 0);
    QTextCursor line(document());
    line.setPosition(block.position() + start);
    line.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    setTextCursor(line);
    horizontalScrollBar()->setValue(scrolled.x());
    verticalScrollBar()->setValue(scrolled.y());
}

void RichTextBox::mouseMoveEvent(QMouseEvent* event) {
    // A drag of the selection starts here, and a move takes the text away
    // when the drop is done.
    ScrollBack();
    const UserInput input(userInput);
    QTextEdit::mouseMoveEvent(event);
}

void RichTextBox::dropEvent(QDropEvent* event) {
    ReadyForInput();
    const UserInput input(userInput);
    QTextEdit::dropEvent(event);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent* event) {
    ReadyForInput();
    const UserInput input(userInput);
    QTextEdit::inputMethodEvent(event);
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    ReadyForInput();
    const UserInput input(userInput);
    const QTextCursor before = textCursor();
    const int firstBlock = document()->findBlock(before.selectionStart()).blockNumber();
    QTextEdit::insertFromMimeData(source);
    UnmarkNewBlocks(firstBlock);
    KeepCaretInView();
    emit EditedWithoutKey();
}

QMimeData* RichTextBox::createMimeDataFromSelection() const {
    const QTextCursor c = textCursor();
    // A large selection is the window system's as other programs ask for
    // it; a copy (Ctrl+C) or a drag takes the text at once.
    if (selectingForWindowSystem > 0 &&
        c.selectionEnd() - c.selectionStart() >= WindowSelection::kFromChars)
        return new WindowSelection(*document(), c.selectionStart(), c.selectionEnd());
    if (!wrapsLines) {
        // Colours of the view's own go with the copy, as the document's do.
        if (const ViewFormats* inView = ViewFormats::Find(*document());
            inView && !inView->IsEmpty())
            return new ColouredCopy(c, *inView);
        return QTextEdit::createMimeDataFromSelection();
    }
    // The pieces of a long line copy as the one line they are. A selection
    // in the part of a record shown while it loads (the window system takes
    // each one) is of that part: it does not wait for the rest.
    // Only the selection is read: the window system asks for each one.
    auto* data = new QMimeData;
    data->setText(PlainTextOfRange(*document(), c.selectionStart(), c.selectionEnd()));
    return data;
}

void RichTextBox::contextMenuEvent(QContextMenuEvent* event) {
    // The program shows its own pop-up menu on the mouse press.
    event->accept();
}
