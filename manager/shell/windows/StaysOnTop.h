#pragma once

class QWidget;

namespace shell {

// Keeps a top-level window over the windows that are not kept on top, or lets it go. A change
// of the flag takes a shown window down, so a shown window is shown again.
class StaysOnTop {
public:
    static void set(QWidget& window, bool onTop);
};

}  // namespace shell
