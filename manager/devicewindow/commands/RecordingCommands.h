#pragma once

namespace devicewindow {

class FormPlotter;

// The toolbar commands that record: saving on the PC and in the instrument together, in the
// instrument's memory, on the PC, the text-export flag of saving, and the live traces.
class RecordingCommands {
public:
    explicit RecordingCommands(FormPlotter& form) : form_(form) {}

    void save();
    void saveOnZelvark();
    void saveOnFile();
    void exportFlag();
    void viewTraces();

private:
    void saveHere();
    bool pressed(const char* key) const;

    FormPlotter& form_;
};

}  // namespace devicewindow
