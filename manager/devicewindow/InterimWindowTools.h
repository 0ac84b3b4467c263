#pragma once

namespace shell {
class ToolSet;
}

namespace devicewindow {

// The tools the window's parts address, for as long as the toolbar definition lacks them.
void addInterimWindowTools(shell::ToolSet& tools);

}  // namespace devicewindow
