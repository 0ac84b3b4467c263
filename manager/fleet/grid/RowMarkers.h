#pragma once

#include <QString>

#include <cstdint>

namespace fleet {

class FormLink;

// The one-shot marks of the device list: "Beep!" in a row's Call cell for a moment, the status
// a closing instrument gets a moment later, and the colour of the row under the pointer.
class RowMarkers {
public:
    static constexpr const char* kBeepText = "Beep!";

    explicit RowMarkers(FormLink& form) : form_(form) {}

    void toDoBeep(std::int32_t row);
    void beepEnded();
    void setStatusDelay(const QString& serial, std::int32_t status, std::int32_t delay);
    void delayedStatusDue();
    // The pending status applied now, without waiting.
    void applyPendingStatus();
    void pointerMoved(int y);

private:
    void clearBeepCell();

    FormLink& form_;
};

}  // namespace fleet
