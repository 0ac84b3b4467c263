#pragma once

#include <QString>

#include <cstdint>

namespace shell {
class FleetPort;
}

namespace devicewindow {

class FormPlotter;

// The operator's choice in one of the window's lists, applied to this window or, in
// all-devices mode, handed to the fleet for every window it covers. A list changed by code
// notifies the same way, so code that must not act clears enableKeys first.
class ComboCommands {
public:
    explicit ComboCommands(FormPlotter& form) : form_(form) {}

    void onComboChange(const QString& key);

private:
    // A view list: this window's member, or the fleet's for every bound window.
    struct ViewList {
        const char* key;
        void (FormPlotter::*single)(std::int32_t index);
        void (shell::FleetPort::*all)(std::int32_t index);
    };
    static const ViewList kViewLists[];

    void viewList(const ViewList& list, int index);
    void frequency(int index);
    void siteNumber(int index);
    void duration();
    // The lists of the traces in view and of the first of them: the other list gives way when
    // the view would run past the last trace.
    void viewChannels(bool channelsChanged, int index);
    void refreshAmplitudeLabels();

    FormPlotter& form_;
};

}  // namespace devicewindow
