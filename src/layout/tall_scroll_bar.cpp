#include "tall_scroll_bar.h"

TallScrollBar::TallScrollBar(Qt::Orientation orientation, MaximumFix fix, QWidget* parent)
    : QScrollBar(orientation, parent), fix(std::move(fix)) {}

void TallScrollBar::sliderChange(SliderChange change) {
    if (change == SliderRangeChange && !fixing) {
        const int wanted = fix(maximum());
        if (wanted != maximum()) {
            // setRange calls back here; the outer call then reports the
            // corrected range to everyone listening.
            fixing = true;
            setRange(minimum(), wanted);
            fixing = false;
            return;
        }
    }
    QScrollBar::sliderChange(change);
}
