#pragma once

#include "manager/devicewindow/WindowState.h"

namespace devicewindow {

// The toolbar handlers ignore what happens while it lives: tools changed by code are not taken
// for the operator's. enableKeys is True again afterwards.
class KeysOff {
public:
    explicit KeysOff(WindowState& state) : state_(state) { state_.enableKeys = false; }
    ~KeysOff() { state_.enableKeys = true; }
    KeysOff(const KeysOff&) = delete;
    KeysOff& operator=(const KeysOff&) = delete;

private:
    WindowState& state_;
};

}  // namespace devicewindow
