#pragma once

#include <QScrollBar>
#include <functional>

// A scroll bar that lets its owner correct each range as it is set, before
// anything sees it: a text view's own range overflows on very tall documents.
class TallScrollBar : public QScrollBar {
public:
    // Given the maximum just set, returns the one to keep.
    using MaximumFix = std::function<int(int maximum)>;
    TallScrollBar(Qt::Orientation orientation, MaximumFix fix, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;

private:
    MaximumFix fix;
    bool fixing = false;
};
