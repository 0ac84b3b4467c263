#pragma once

#include "manager/shell/ScreenInfo.h"

namespace shelltest {

// A screen of 1024 x 768 pixels.
class FakeScreen final : public shell::ScreenInfo {
public:
    int heightTwips() const override { return 768 * 15; }
    int widthTwips() const override { return 1024 * 15; }
};

}  // namespace shelltest
