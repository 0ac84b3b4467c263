#pragma once

class QLineEdit;

namespace thresholds {

// A value box whose text is not wholly a number is filled red until it is one again, or empty. The fill
// lies over the row highlight, which shows again once the text is a number.
class RefusedMark {
public:
    static void follow(QLineEdit& box);
    static bool isShown(const QLineEdit& box);
};

}  // namespace thresholds
