#pragma once

#include <cstdint>

class QObject;

namespace platform {

// A registration in the HandleRegistry for as long as this lives. Declared as the last member
// of the receiving QObject, it unregisters before the other members are torn down, so no
// message is posted to a half-destroyed receiver.
class WindowHandle {
public:
    explicit WindowHandle(QObject* owner);
    ~WindowHandle();
    WindowHandle(const WindowHandle&) = delete;
    WindowHandle& operator=(const WindowHandle&) = delete;

    std::uint32_t value() const { return value_; }

private:
    const std::uint32_t value_;
};

}  // namespace platform
