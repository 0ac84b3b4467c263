#pragma once

#include <QString>

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// Stepping a list by one entry, moving the split line, and the window's keyboard: "+" and "-"
// step both gain lists; after any key the keyboard rests for the key-lock interval.
class KeyStepping {
public:
    explicit KeyStepping(FormPlotter& form) : form_(form) {}

    // Moves the combo by step entries, never past either end; its change notification then
    // applies the entry.
    void setUpDown(const QString& key, std::int32_t step);
    // Ignored while a move is running.
    void setHorizontal(float value);
    void keyPress(std::int16_t KeyAscii);
    // The key lock's first tick ends it.
    void keyLockEnded();

private:
    FormPlotter& form_;
};

}  // namespace devicewindow
