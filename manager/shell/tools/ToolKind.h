#pragma once

namespace shell {

// What a tool is: a command button, a button that stays pressed, a drop-down list, a text box
// or a text that cannot be clicked.
enum class ToolKind { Button, StateButton, Combo, Text, Label };

}  // namespace shell
