#include "quick_find_steps.h"

QuickFindStep NextQuickFindStep(int rowCount, int row, int hitCount, int hit, bool forward) {
    QuickFindStep step;
    const int nextHit = forward ? hit + 1 : hit - 1;
    if (hitCount > 0 && hit >= 0 && nextHit >= 0 && nextHit < hitCount) {
        step.action = QuickFindStep::Action::SelectHit;
        step.row = row;
        step.hit = nextHit;
        return step;
    }
    // A record opened whose hit was not selected yet (it was still loading)
    // takes its first or last hit before moving on.
    if (hitCount > 0 && hit < 0) {
        step.action = QuickFindStep::Action::SelectHit;
        step.row = row;
        step.hit = forward ? 0 : hitCount - 1;
        return step;
    }
    const int nextRow = forward ? row + 1 : row - 1;
    if (nextRow < 0 || nextRow >= rowCount)
        return step;
    step.action = QuickFindStep::Action::OpenRow;
    step.row = nextRow;
    step.lastHit = !forward;
    return step;
}
