#pragma once

#include "manager/shell/windows/ScreenInfo.h"
#include "manager/shell/windows/Twips.h"

namespace shelltest {

// A screen of the given size in pixels, 1024 x 768 unless told otherwise.
class FakeScreen final : public shell::ScreenInfo {
public:
    FakeScreen() = default;
    FakeScreen(int widthPixels, int heightPixels) : width_(widthPixels), height_(heightPixels) {}

    int heightTwips() const override { return shell::pixelsToTwips(height_); }
    int widthTwips() const override { return shell::pixelsToTwips(width_); }

private:
    int width_ = 1024;
    int height_ = 768;
};

}  // namespace shelltest
