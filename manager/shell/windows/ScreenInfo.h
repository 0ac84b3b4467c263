#pragma once

#include "manager/shell/windows/Twips.h"

#include <QRect>

namespace shell {

// The size of the screen in twips, for the windows' default places, and the part of it that
// windows may take.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;

    virtual int heightTwips() const = 0;
    virtual int widthTwips() const = 0;
    // In pixels; the whole screen unless the desktop keeps a part for itself.
    virtual QRect availablePixels() const
    {
        return QRect(0, 0, twipsToPixels(widthTwips()), twipsToPixels(heightTwips()));
    }
};

}  // namespace shell
