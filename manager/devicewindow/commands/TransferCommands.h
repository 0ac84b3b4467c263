#pragma once

#include <QString>

namespace devicewindow {

class FormPlotter;

// The toolbar commands that move recordings: the download of a site from the instrument's
// memory and the text export of the recording shown, each started by pressing and aborted by
// releasing its tool.
class TransferCommands {
public:
    explicit TransferCommands(FormPlotter& form) : form_(form) {}

    void download();
    void exportText();

private:
    void startExport();
    // The operator's yes to replacing an existing text export.
    bool mayOverwrite(const QString& target) const;

    FormPlotter& form_;
};

}  // namespace devicewindow
