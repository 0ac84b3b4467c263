#pragma once

#include "manager/shell/windows/ScreenInfo.h"

namespace shell {

// The primary screen of the running application.
class QtScreenInfo final : public ScreenInfo {
public:
    int heightTwips() const override;
    int widthTwips() const override;
    QRect availablePixels() const override;
};

}  // namespace shell
