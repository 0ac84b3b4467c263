/*
 * Keeps a widget's position and size in twips although the widget itself stands on whole pixels.
 * The getters compare the stored twips with the widget's present pixels. The setters refresh the
 * four stored values, change one and write the whole geometry back.
 */
#include "manager/fleet/grid/TwipsPlace.h"

#include "manager/shell/windows/Twips.h"

#include <QWidget>

namespace fleet {

int TwipsPlace::read(int pixels, int twips)
{
    // Converting there and back could shift a value, so the stored twips are returned while they
    // still map to the widget's pixels.
    return shell::twipsToPixels(twips) == pixels ? twips : shell::pixelsToTwips(pixels);
}

int TwipsPlace::left() const
{
    return read(widget_.x(), left_);
}

int TwipsPlace::top() const
{
    return read(widget_.y(), top_);
}

int TwipsPlace::width() const
{
    return read(widget_.width(), width_);
}

int TwipsPlace::height() const
{
    return read(widget_.height(), height_);
}

void TwipsPlace::setLeft(int twips)
{
    capture();
    left_ = twips;
    apply();
}

void TwipsPlace::setTop(int twips)
{
    capture();
    top_ = twips;
    apply();
}

void TwipsPlace::setWidth(int twips)
{
    capture();
    width_ = twips;
    apply();
}

void TwipsPlace::setHeight(int twips)
{
    capture();
    height_ = twips;
    apply();
}

// Without this step apply would put the other three values back to where they were before the
// operator moved or sized the widget.
void TwipsPlace::capture()
{
    left_ = left();
    top_ = top();
    width_ = width();
    height_ = height();
}

void TwipsPlace::apply()
{
    widget_.setGeometry(shell::twipsToPixels(left_), shell::twipsToPixels(top_), shell::twipsToPixels(width_),
        shell::twipsToPixels(height_));
}

}  // namespace fleet
