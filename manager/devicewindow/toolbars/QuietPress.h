#pragma once

#include <QString>

namespace shell {
class ToolSet;
}

namespace devicewindow {

// Presses or releases a tool without its click reaching the toolbar handlers; they take the
// operator's clicks again afterwards.
void pressQuietly(shell::ToolSet& tools, bool& enableKeys, const QString& key, bool pressed);

}  // namespace devicewindow
