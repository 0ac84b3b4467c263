#pragma once

#include "manager/testbench/MainToolbar.h"

#include <QStringList>

namespace testbench {

// The main tools a step pressed itself, so that its end releases them and leaves pressed only
// what the operator had pressed before.
class StepTools {
public:
    // Presses the tool when it is released and keeps it for the release.
    void press(MainToolbar tools, const QString& key);
    // Releases, newest first, the kept tools still pressed; forgets them all.
    void releaseAll(MainToolbar tools);

private:
    QStringList pressed_;
};

}  // namespace testbench
