#pragma once

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The seconds-per-page list. Until the list is built every entry is the configured seconds
// per page.
class SecondsPerPage {
public:
    explicit SecondsPerPage(FormPlotter& form) : form_(form) {}

    double getSecondList(std::int32_t index) const;
    // The largest entry whose page stays within the sample cap.
    std::int16_t maxSecondIndex(std::int16_t index) const { return index; }
    void initSecond(std::int16_t, std::int16_t) {}
    void setSecondValue(double) {}

private:
    FormPlotter& form_;
};

}  // namespace devicewindow
