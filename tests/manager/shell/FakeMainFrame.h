#pragma once

#include "manager/shell/MainFramePort.h"

#include <QString>

namespace shelltest {

// The main window, 100, 200, 600 and 800 pixels from top, left, high and wide; it keeps the
// status text.
class FakeMainFrame final : public shell::MainFramePort {
public:
    int top() const override { return 1500; }
    int left() const override { return 3000; }
    int height() const override { return 9000; }
    int width() const override { return 12000; }

    void setStatusText(const QString& text) override { statusText = text; }
    void refreshStatusBar() override { ++refreshes; }

    QString statusText;
    int refreshes = 0;
};

}  // namespace shelltest
