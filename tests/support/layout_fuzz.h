#pragma once

// The differential fuzzer of the lazy layout: random edits, undo, wrapping,
// Ctrl+End, resizes and scrolling on two record views of the same text, one
// on Qt's layout and one on the lazy one, compared after every step (what
// is compared: lazy_layout_fuzz.cpp). A run is made from a seed and replayed
// step by step; a failing one can be minimised and written out as a table
// row of test_lazy_layout.

#include <QString>

#include <optional>
#include <vector>

namespace layout_fuzz {

enum class Op {
    Type,
    Return,
    Backspace,
    Delete,
    RemoveRange,
    Paste,
    Undo,
    Redo,
    Wrap,
    CtrlEnd,
    CtrlHome,
    PageKey,
    Resize,
    Scroll,
};

const char* OpName(Op op);

// One step. Places are fractions (of the text, of the scroll range) in
// millionths, so that a step stays meaningful when steps before it go.
struct Step {
    Op op = Op::Type;
    quint32 at = 0;
    quint32 extent = 0;
    QString text;
    // Whether the lazy view is laid out whole and compared in full after it.
    bool full = false;
};

struct Run {
    quint32 seed = 0;
    bool formatted = false;
    bool wrapped = false;
    std::vector<Step> steps;
};
struct Failure {
    int step = -1;
    QString what;
};

// A run of `steps` steps on a record made from `seed`.
Run MakeRun(quint32 seed, bool formatted, bool wrapped, int steps);
// Replays the run on two new views; returns the first step that fails.
std::optional<Failure> Replay(const Run& run, bool verbose = false);
// The fewest steps of a run that fails at `failedAt` that still fail.
Run Minimise(Run run, int failedAt);
QString RunName(const Run& run);
// The run as C++ for a table row: a Run's initialiser.
QString AsRow(const Run& run);

} // namespace layout_fuzz
