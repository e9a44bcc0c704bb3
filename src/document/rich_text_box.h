#pragma once

#include "document/record_file.h"
#include "document/record_loader.h"
#include "platform/safe_file.h"
#include "platform/text_codec.h"
#include "platform/text_offsets.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTextEdit>
#include <memory>
#include <optional>
#include <vector>

class LayoutDriver;

// How a record opened with OpenRecordFile was read, once it has loaded.
struct RecordFacts {
    // Set when the record could not be read after all; the view then shows
    // nothing of it.
    FileError error;
    TextEncoding encoding = TextEncoding::Utf8;
    QString cannotHold;
    FileStamp stamp;
    LineEnd lineEnd = LineEnd::CrLf;
};

// Where the reader stands in the view: both ends of the selection by line
// and column of `Text`, the last line in sight, and the scroll bars.
struct ViewPlace {
    struct LineColumn {
        qsizetype line = 0;
        qsizetype column = 0;
    };
    LineColumn anchor;
    LineColumn caret;
    qsizetype lastShownLine = 0;
    int across = 0;
    int down = 0;
};

// The document view. It offers the members the program drives: `Text` with
// CR LF line ends, `LoadFile`, `RightMargin` and the selection members, all
// counting offsets in `Text` (a CR LF is two characters) and mapping them onto
// the document underneath.
class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    QString Text() const;
    // Replaces the whole content with plain text; CR LF, CR and LF end lines.
    void SetText(const QString& text);

    // Shows a record as read, taking its text or document.
    void ShowRecord(RecordContent content);

    // Shows a record that OpenRecord opened, cancelling a load in progress.
    // A record read whole shows at once. A larger one shows its first part
    // at once and starts the loader with the rest; the view takes the whole
    // record from the event loop when it is ready, or as soon as anything
    // (a member below, a key, a paste or drop) needs it. Until then the view
    // can be scrolled and read. recordLoaded says when the record is in.
    void ShowOpened(OpenedRecord opened);
    bool IsLoading() const { return bool(loader); }
    // Keys pressed while the record loads that acted on the part shown, to
    // act on the whole record once it is in (FinishLoading).
    bool HasHeldKeys() const { return held.has_value(); }
    // Waits for a load in progress and shows the whole record.
    void FinishLoading();
    // What a document built for this view off the window's thread is given.
    ViewFormat Format() const;
    // How the last plain text file was decoded (rich text reads as UTF-8).
    TextEncoding LoadedEncoding() const { return loadedEncoding; }

    // 0 wraps at the view's edge; kNoWrapMargin (or any value from
    // kNoWrapFrom up, too wide to matter) lets lines run on.
    static constexpr double kNoWrapMargin = 1000000.0;
    static constexpr double kNoWrapFrom = 100000.0;
    void SetRightMargin(double twips);
    double RightMargin() const { return rightMargin; }

    qsizetype SelStart() const;
    qsizetype SelLength() const;
    void SetSelStart(qsizetype offset);
    void SetSelLength(qsizetype length);
    // Colours are 0x00BBGGRR values.
    void SetSelColor(quint32 bgr);
    void SetSelBold(bool bold);
    void SetSelItalic(bool italic);

    // Where the reader stands, and the same place in a text shown since: the
    // same line and column, or the end of the line (of the text) where the
    // text is shorter now, and the scroll bars as they stood.
    ViewPlace Place() const;
    void GoTo(const ViewPlace& place);

    // The record's text at `percent` of its normal size, for reading; the
    // view's own size stays. Text that a rich text record sizes itself
    // keeps its size, as in Qt's own zoom.
    static constexpr int kZoomNormal = 100;
    void SetZoom(int percent);
    int Zoom() const { return zoom; }
    // The next zoom in (direction > 0) or out from `percent`, one of the
    // usual steps from 50 % to 400 %.
    static int ZoomStep(int percent, int direction);

    // Offsets of the current content, kept until the document changes.
    const TextOffsets& Offsets() const;

signals:
    // Ctrl and the wheel zoomed the view.
    void zoomedByWheel(int percent);
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Text dropped or pasted without a key (drag and drop, the middle
    // button): an edit like a typed one.
    void EditedWithoutKey();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    // A record opened with OpenRecordFile is in the view (or failed to load).
    void recordLoaded(const RecordFacts& facts);
    // The user changed the document's characters: [position, position +
    // added) is new, `removed` characters were there before. Loading, the
    // program's own changes and changes of formatting alone are none.
    void textEdited(int position, int removed, int added);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MergeSelectionFormat(const QTextCharFormat& format);
    void ReplaceWithPlainText(const QString& lines);
    // Shows a record's lines, those too long to lay out quickly in pieces.
    void ShowPlainText(const QString& lines);
    // A rich text document read for the view, made its child, in its font and
    // on the layout it takes; not shown yet.
    QTextDocument* AdoptRichDocument(std::unique_ptr<QTextDocument> rich);
    // Document positions of the separators between pieces of a long line.
    std::vector<qsizetype> WrapPositions() const;
    // Blocks after firstBlock up to the caret's are no pieces of a line.
    void UnmarkNewBlocks(int firstBlock);
    void WatchDocument(QTextDocument* doc, std::optional<bool> needsShaping = std::nullopt);
    // Makes doc (a child of this view) the view's document.
    void AttachDocument(QTextDocument* doc, std::optional<bool> needsShaping = std::nullopt);
    // The same but for the page height, which the caller sees to.
    void SwapDocument(QTextDocument* doc, std::optional<bool> needsShaping);
    void LoaderReady();
    // The loaded record in the view, where the caret, the selection and the
    // scrolling of its first part were.
    void ShowLoaded(LoadedRecord loaded);
    // Puts the scroll bars back where they stood on the text shown before
    // `doc` was swapped in (or read again), once it is laid out as far as
    // the last line that was in sight: at once on the program's own layout,
    // on the next turn of the event loop on Qt's.
    void ScrollBackOnceLaidOut(QTextDocument* doc, int lastShown, int across, int down,
                               bool pageHeight);
    void ScrollBack();
    // Before the user's input acts: the whole record in the view, scrolled
    // where the user saw it.
    void ReadyForInput();
    // For the const readers, which must see the whole record.
    void CompleteLoad() const;
    void WatchPageHeight();
    // The vertical scroll bar's maximum for the one QTextEdit just set.
    int VerticalMaximum(int maximum) const;
    void KeepPageHeight();
    // What a key does to the document, the caret and the view.
    void ActOnKey(QKeyEvent* event);
    // Keys that go only as far as the part of a loading record shown, so
    // that they can act on it at once: typing, the caret keys and the edit
    // keys without Ctrl or Alt.
    static bool ActsOnPartShown(const QKeyEvent* event);
    // The same for the word keys, Ctrl+Home, Ctrl+End (where the record's
    // last lines are at hand), Ctrl+A, and Ctrl+Shift+Home and Ctrl+Shift+End
    // in the part that holds that end; but once the whole of a part is
    // selected, a key that would move from there waits, as it would move to
    // a place of the record not shown.
    bool ActsWhileLoading(const QKeyEvent* event) const;
    void KeyOnPartShown(QKeyEvent* event);
    // Shows the record's last lines (`end`) or its first part in the view,
    // keeping the other with what keys did to it.
    void ShowPartOfRecord(bool end);
    // The parts a load showed go with it.
    void DropParts();
    // The keys at the joins between the pieces of a long line: they act on
    // the record's characters, never on a join alone.
    bool DeleteAcrossJoin(QKeyEvent* event);
    bool MoveWordAcrossJoin(QKeyEvent* event);
    void StepOverJoins(QKeyEvent* event, int before);
    // The word keys in a block of lines that share it, which Qt's view
    // would take over line ends.
    bool WordInLine(QKeyEvent* event);
    // Scrolls until the caret stays in view on a layout that learns heights
    // as it shows blocks.
    void KeepCaretInView();
    // A click that follows a double click selects the line clicked, which
    // Qt's view takes to be the whole block: a large record's lines share
    // blocks.
    bool IsTripleClick(const QMouseEvent* event) const;
    void SelectClickedLine(int clicked, QPoint scrolled);

    LayoutDriver* layoutDriver = nullptr;
    TextEncoding loadedEncoding = TextEncoding::Utf8;
    double rightMargin = kNoWrapMargin;
    int zoom = kZoomNormal;
    bool wrapsLines = false; // some line is shown in pieces
    mutable std::optional<TextOffsets> offsets;
    // The text offset last given to SetSelStart, while the caret stays where
    // it put it: an offset on the LF of a CR LF has no position of its own in
    // the document, and SetSelLength counts from the offset, not the caret.
    struct PendingStart {
        qsizetype textOffset = 0;
        int docPosition = 0;
    };
    std::optional<PendingStart> pendingStart;

    struct DoubleClick {
        quint64 timestamp = 0;
        QPoint pos;
    };
    std::optional<DoubleClick> lastDoubleClick;

    std::unique_ptr<RecordLoader> loader;
    // Keys pressed during the load, and where the caret and the view stood
    // before the first of them: on the whole record they act again from
    // there, so that it ends as if they had waited for it.
    struct HeldKeys {
        int anchor = 0;
        int position = 0;
        int across = 0;
        int down = 0;
        std::vector<std::unique_ptr<QKeyEvent>> keys;
    };
    std::optional<HeldKeys> held;
    // Inside the handling of a key or click that selects, where Qt makes the
    // window system's selection of what is selected.
    int selectingForWindowSystem = 0;
    // While a record loads: its last lines, and the part of the record not
    // in the view (the first part while the last lines show, or those).
    std::optional<QString> recordEnd;
    std::unique_ptr<QTextDocument> richEnd; // a rich text record's, once read
    QPointer<QTextDocument> otherPart;
    bool otherPartWraps = false;
    bool showingEnd = false;
    // The scrolling that a document swapped in still waits for.
    struct PendingScroll {
        QPointer<QTextDocument> doc;
        int lastShown = 0;
        int across = 0;
        int down = 0;
        bool pageHeight = false; // the page height too, which lays Qt's layout out anew
    };
    std::optional<PendingScroll> pendingScroll;
    // Inside a handler of the user's input, where every change of the
    // document is the user's edit.
    int userInput = 0;
    struct UserInput {
        explicit UserInput(int& depth) : depth(++depth) {}
        ~UserInput() { --depth; }
        int& depth;
    };
};
