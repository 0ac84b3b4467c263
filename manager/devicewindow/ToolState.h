#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The state of the window's tools as the engine and the binding leave them: the per-channel
// tools, and the members that follow the engine's state.
class ToolState {
public:
    static constexpr int kChannelKinds = 12;
    // The per-channel tool of each channel kind.
    static const std::array<QString, kChannelKinds>& channelToolKeys();

    explicit ToolState(FormPlotter& form) : form_(form) {}

    // False for a number that is no channel kind.
    bool isChannelToolPressed(std::int16_t kind) const;
    void pressAllChannels();

    // Filled in with the tool state of the engine's states.
    void checkButton() {}
    void gainViewVisible() {}
    void pressButton() {}
    void updateButtonTop() {}
    void setToolBarHidden(bool) {}
    void updateDurationTool() {}

private:
    FormPlotter& form_;
};

}  // namespace devicewindow
