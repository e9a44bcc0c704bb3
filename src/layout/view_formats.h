#pragma once

#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextLayout>

#include <memory>
#include <span>
#include <vector>

class QTextBlock;
class QTextDocument;

// Character formats that exist only in the view: kept beside the document's
// text, a code a character, and handed to the layouts of its blocks (as
// QSyntaxHighlighter hands its formats), so that the document's own formats
// and its undo history never hold them. Setting a format on a run of a
// document costs a microsecond or so, and a coloured page of 4 MB has most
// of a million runs; these cost the handing over to the blocks alone.
//
// Text typed or pasted takes the code its place gives it as the document's
// cursor would give it a format: the character before it, or the one after
// it at a block's start. Text that an undo brings back takes the codes it
// had when it went.
class ViewFormats : public QObject {
    Q_OBJECT

public:
    // What the view shows at one time, for an undo to bring back.
    struct Snapshot {
        std::vector<quint8> codes;
        std::vector<QTextCharFormat> palette;
    };

    // The document's, made at the first call; it goes with the document.
    static ViewFormats& Of(QTextDocument& document);
    static ViewFormats* Find(const QTextDocument& document);
    ~ViewFormats() override;

    // The code that stands for `format` (0 stands for no format), or 0 once
    // 255 formats have codes.
    quint8 CodeFor(const QTextCharFormat& format);
    // Gives the codes in use new ones from 1 up, where many have been given:
    // before a run that may need more.
    void Compact();
    // Gives [from, from + codes.size()) these codes and shows them.
    void Write(int from, const std::vector<quint8>& codes);
    // The codes of [from, to): all 0 where the view shows no colours.
    std::vector<quint8> CodesOf(int from, int to) const;
    QTextCharFormat FormatOf(quint8 code) const;
    // The format the view gives the character at `position` on top of the
    // document's: empty for code 0.
    QTextCharFormat FormatAt(int position) const;
    bool IsEmpty() const;
    // Calls `run(from, to, code)` for each run of equal codes in `codes`.
    template <typename Run> static void ForEachRun(std::span<const quint8> codes, Run&& run) {
        const size_t n = codes.size();
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && codes[j] == codes[i])
                ++j;
            run(int(i), int(j), codes[i]);
            i = j;
        }
    }

    Snapshot Take() const;
    void Restore(const Snapshot& snapshot);
    // One undo step for what the view shows now, over `before`: made as the
    // view's formats are first written in a run, whose end the step's undo
    // then finds as it stands.
    void AddUndoStep(Snapshot before);

private:
    explicit ViewFormats(QTextDocument& document);
    class Codes;

    void TextChanged(int position, int removed, int added);
    void Show(int from, int to, bool insideChange);
    bool ShowBlock(const QTextBlock& block);
    void Clear();
    // Codes that follow the document's text, made anew (all 0) where they
    // did not follow it.
    void FollowText();
    // The codes an undo puts back: what each removal took, with where it
    // stood, kept until undone or until too much is kept.
    struct Removal {
        int position = 0;
        int inserted = 0;
        int lengthAfter = 0;
        std::vector<quint8> codes;
    };
    bool TakeBack(int position, int removed, int added, std::vector<quint8>* codes);

    QPointer<QTextDocument> document;
    std::unique_ptr<Codes> codes;
    std::vector<QTextCharFormat> palette;
    std::vector<Removal> removals;
    size_t removedCodes = 0;
    int seenUndoSteps = 0;
};
