/*
 * Holds a KeysOff on enableKeys while setPressed runs; the guard ends with the function, after the
 * press.
 */
#include "manager/devicewindow/toolbars/QuietPress.h"

#include "manager/shell/common/KeysOff.h"
#include "manager/shell/tools/ToolSet.h"

namespace devicewindow {

void pressQuietly(shell::ToolSet& tools, bool& enableKeys, const QString& key, bool pressed)
{
    const shell::KeysOff quiet(enableKeys, true);
    tools.setPressed(key, pressed);
}

}  // namespace devicewindow
