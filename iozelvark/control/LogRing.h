#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <optional>

namespace iozelvark {

// The sixteen log lines that may wait for the GUI thread at once. Any thread claims a slot and
// fills it; the GUI thread takes the line when its event fires, which frees the slot. A slot is
// published with a release store only after its text is written, so the reader sees the text.
class LogRing {
public:
    static constexpr int kSlots = 16;

    // Stores the line in the first free slot (0 first) and returns its number; nothing when all
    // slots are taken, and the line is lost.
    std::optional<int> store(const QString& text);
    // The slot's line, freeing the slot; nothing for a slot that holds no line.
    std::optional<QString> take(int slot);
    // Empties every slot.
    void clear();

private:
    enum class SlotState { Free, Filling, Ready };

    struct Slot {
        QString text;
        std::atomic<SlotState> state{SlotState::Free};
    };

    std::array<Slot, kSlots> slots_;
};

}  // namespace iozelvark
