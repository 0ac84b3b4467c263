/*
 * Passes log texts between threads without a lock, through slots whose state says who may touch
 * the text. store takes a slot from Free through Filling to Ready, and take returns it to Free.
 */
#include "iozelvark/control/LogRing.h"

namespace iozelvark {

std::optional<int> LogRing::store(const QString& text)
{
    for (int index = 0; index < kSlots; ++index) {
        Slot& slot = slots_[static_cast<std::size_t>(index)];
        // Set anew for each slot, because a failed exchange overwrites it with the state found.
        SlotState expected = SlotState::Free;
        if (slot.state.compare_exchange_strong(expected, SlotState::Filling, std::memory_order_acquire)) {
            slot.text = text;
            slot.state.store(SlotState::Ready, std::memory_order_release);
            return index;
        }
    }
    return std::nullopt;
}

std::optional<QString> LogRing::take(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return std::nullopt;
    Slot& taken = slots_[static_cast<std::size_t>(slot)];
    if (taken.state.load(std::memory_order_acquire) != SlotState::Ready)
        return std::nullopt;
    QString text = std::move(taken.text);
    taken.text.clear();
    // Freed last, so that no store can claim the slot while its text is still being moved out.
    taken.state.store(SlotState::Free, std::memory_order_release);
    return text;
}

void LogRing::clear()
{
    // Lines not yet taken are lost, and a take for their slots gives nothing until a new line is
    // stored there.
    for (Slot& slot : slots_) {
        slot.text.clear();
        slot.state.store(SlotState::Free, std::memory_order_release);
    }
}

}  // namespace iozelvark
