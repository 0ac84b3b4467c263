#pragma once

namespace shell {

// The size of the screen in twips, for the windows' default places.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;

    virtual int heightTwips() const = 0;
    virtual int widthTwips() const = 0;
};

}  // namespace shell
