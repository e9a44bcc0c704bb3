#pragma once

#include "compare/text_diff.h"

#include <QString>
#include <QStringList>
#include <vector>

// What a difference contributes to the merged text.
enum class Take {
    Left,   // the left side's lines
    Right,  // the right side's lines
    Both,   // the left side's lines, then the right side's
    Edited, // text typed into the merged text there
};

// The merged text of two versions, as a row of pieces: the lines both sides
// share, and between them the differences, each giving its chosen side. Each
// piece's text is whole lines, every one ending in '\n', so the pieces join
// into the merged text as they stand. A new merge takes the left side
// everywhere, which is the left text itself.
class MergeText {
public:
    struct Piece {
        bool differs = false;
        QString left;  // the left side's lines here (for a shared piece: both sides')
        QString right; // the right side's
        Take take = Take::Left;
        QString edited; // the typed text, for Take::Edited
        // Where the piece's lines stand in each side.
        int leftLine = 0;
        int leftCount = 0;
        int rightLine = 0;
        int rightCount = 0;
        QString Text() const;
    };

    MergeText() = default;
    MergeText(const QStringList& left, const QStringList& right,
              const std::vector<LineChange>& changes);

    const std::vector<Piece>& Pieces() const { return pieces; }
    // The differences in order: indexes of the pieces that differ.
    std::vector<int> Differences() const;
    // Where a piece's text begins in the merged text.
    qsizetype StartOf(int piece) const;

    // The merged text: every line ends in '\n'.
    QString Text() const;
    // The same as a record's text: without the last line's end.
    QString RecordText() const;

    // Gives a difference the side taken (Left, Right or Both); returns where
    // its text stood in the merged text and how long it was, for a view that
    // replaces just that stretch.
    struct Replaced {
        qsizetype start = 0;
        qsizetype removed = 0;
    };
    Replaced TakeSide(int piece, Take take);

    // Text typed into the merged text: `removed` characters at `position`
    // gave way to `added`. A report wider than the real change (a view may
    // name more than it changed) is narrowed to the characters that differ.
    // The pieces it touches become one edited difference; text typed where a
    // shared piece meets a difference belongs to the difference.
    void Edit(qsizetype position, qsizetype removed, const QString& added);

private:
    std::vector<Piece> pieces;
};
