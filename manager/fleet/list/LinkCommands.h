#pragma once

#include "manager/fleet/list/LinkServices.h"

namespace fleet {

class FormLink;

// What the operator does in the device list: a click on a row (open, close, focus or beep its
// instrument), the row commands "Open ALL", "Close ALL" and "Switch State", and "Update list".
// The row commands handle pending messages between rows, so the list may change under them:
// they check the rows again before each one.
class LinkCommands {
public:
    static constexpr const char* kWaitCaption = "Wait please...";

    LinkCommands(FormLink& form, LinkServices services) : form_(form), services_(services) {}

    void gridClick();
    void openAll();
    void closeAll();
    void switchState();
    void updateList();

private:
    enum class Outcome { Done, OpenFailed, FocusedWindow };

    Outcome clickOpenRow(int row, int col);
    Outcome clickClosedRow(int row, int col);
    // Rows 1 to the smaller of the record's count and the last row.
    int listedRows() const;
    // Runs the click on the row's Sel. cell.
    void clickSel(int row);
    void closeRow(int row);

    FormLink& form_;
    LinkServices services_;
};

}  // namespace fleet
