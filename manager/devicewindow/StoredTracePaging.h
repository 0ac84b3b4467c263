#pragma once

namespace devicewindow {

// Paging of stored traces and the time markers; filled in with the file window.
class StoredTracePaging {
public:
    void plotTraceFrame(double, double, double) {}
    void updateScrollSubPage() {}
    void timerLabelVisible(bool) {}
};

}  // namespace devicewindow
