#pragma once

namespace devicewindow {

class FormPlotter;

// The toolbar commands that run the instrument: acquisition for this window or, confirmed,
// for all, the radio link of its modules, its clock, its beep and its remote keys.
class AcquisitionCommands {
public:
    enum class RemoteKey { Down, Up, Left, Right };

    explicit AcquisitionCommands(FormPlotter& form) : form_(form) {}

    void acquire();
    void radio();
    void setClock();
    void beep();
    void remoteKey(RemoteKey key);

private:
    // Stopping every instrument waits for the operator's OK in the program's message box; the
    // tool goes on showing the running acquisition meanwhile.
    void askStopAll();
    void setRadioLockedTools(bool enabled);

    FormPlotter& form_;
};

}  // namespace devicewindow
