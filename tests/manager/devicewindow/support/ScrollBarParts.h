#pragma once
// Where the parts of a horizontal scroll bar lie, for clicks and drags as a person makes them.

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace devicewindowtest {

// A part of a horizontal scroll bar, in the bar's coordinates.
inline QRect scrollBarPart(const QScrollBar& bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = false;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

}  // namespace devicewindowtest
