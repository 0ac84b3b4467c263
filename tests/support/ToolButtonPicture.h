#pragma once

#include <gtest/gtest.h>

class QToolButton;

namespace zvtest {

// Whether a grab of the button shows its action's picture at its centre and no ink elsewhere,
// so no caption beside or under it. The button must be enabled, released and not hovered.
::testing::AssertionResult showsPictureOnly(QToolButton& button);

}  // namespace zvtest
