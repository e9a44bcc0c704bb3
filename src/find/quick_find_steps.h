#pragma once

// Where F3 (forward) or Shift+F3 goes after Quick find opened one of its
// results: to the next hit in the open record, and past its last hit to the
// next result's first hit (backward: the previous hit, then the previous
// result's last one). A result whose text holds no hit is a stop of its own.
struct QuickFindStep {
    // What to do: nothing (the first or last hit of all is reached), select
    // another hit in the open record, or open the result `row`.
    enum class Action { None, SelectHit, OpenRow };
    Action action = Action::None;
    int row = -1;
    // The hit to select; for OpenRow, whether to take its first or last.
    int hit = -1;
    bool lastHit = false;
};
QuickFindStep NextQuickFindStep(int rowCount, int row, int hitCount, int hit, bool forward);
