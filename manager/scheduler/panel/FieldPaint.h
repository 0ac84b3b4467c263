#pragma once

#include <cstdint>

class QWidget;

namespace scheduler {

// The back colour of the panel's fields: the window background, or red where the operator's
// input was refused.
class FieldPaint {
public:
    static constexpr std::uint32_t kRefused = 0x0000FF;
    static constexpr std::uint32_t kNormal = 0x80000005;

    static void paint(QWidget& field, std::uint32_t oleColor);
};

}  // namespace scheduler
