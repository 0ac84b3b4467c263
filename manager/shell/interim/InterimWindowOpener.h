#pragma once

#include "manager/shell/WindowOpener.h"

namespace shell {

// Until device windows can be bound: nothing opens, nothing is there to close or reopen.
class InterimWindowOpener final : public WindowOpener {
public:
    std::int32_t openWindow(const QString&, bool, bool) override { return -1; }
    bool closeWindow(const QString&, int, bool) override { return false; }
    int reopenLastWindows(bool) override { return 0; }
};

}  // namespace shell
