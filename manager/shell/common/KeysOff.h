#pragma once

namespace shell {

// Clears a window's enableKeys flag while it lives: the toolbar handlers ignore what happens
// meanwhile, so tools changed by code are not taken for the operator's. Afterwards the flag holds
// what it held before, or the value given.
class KeysOff {
public:
    explicit KeysOff(bool& enableKeys) : KeysOff(enableKeys, enableKeys) {}
    KeysOff(bool& enableKeys, bool after) : flag_(enableKeys), after_(after) { flag_ = false; }
    ~KeysOff() { flag_ = after_; }
    KeysOff(const KeysOff&) = delete;
    KeysOff& operator=(const KeysOff&) = delete;

private:
    bool& flag_;
    const bool after_;
};

}  // namespace shell
