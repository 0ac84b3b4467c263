#pragma once

#include <QString>

#include <initializer_list>

namespace devicewindow {

class FormPlotter;

// The tools of a recording that has begun: the saving tools pressed and locked, the live view
// shown as the engine transmits, and where the recording goes.
class SavingTools {
public:
    explicit SavingTools(FormPlotter& form) : form_(form) {}

    // The saving tools named pressed and disabled, then the live-view check; clearTraces
    // empties the traces before that check.
    void showSaving(std::initializer_list<const char*> savingTools, bool clearTraces);
    // "ID_ViewTraces" as the engine transmits; the device list shows "Running" when it does.
    void liveViewCheck();
    // The data folder, the site, and unless names are short the engine's part path.
    QString recordingFolder() const;
    // "ID_FileName" the engine's trace file, "ID_Explorer" pointing at its folder.
    void showRecordingFile();

private:
    FormPlotter& form_;
};

}  // namespace devicewindow
