#pragma once

#include <QString>

#include <mutex>
#include <string>
#include <thread>

namespace zvtest {

// What the process writes to standard error while it lives, kept as a journal would keep it and
// passed on to the standard error before it, so that a sanitizer's report is never swallowed.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // What has come so far; false from capturing() when the pipe could not be made.
    QString text() const;
    bool capturing() const { return saved_ >= 0; }

private:
    void copyUntilClosed();

    int saved_ = -1;
    int readEnd_ = -1;
    mutable std::mutex mutex_;
    std::string captured_;
    std::thread copier_;
};

}  // namespace zvtest
