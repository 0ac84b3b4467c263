/*
 * Reads or presses the per-channel tools through one key array, built on first use, in which the
 * channel kind is the index: kind 3 is ID_North_Low.
 */
#include "manager/devicewindow/ToolState.h"

#include "manager/devicewindow/FormPlotter.h"
#include "manager/devicewindow/KeysOff.h"

namespace devicewindow {

const std::array<QString, ToolState::kChannelKinds>& ToolState::channelToolKeys()
{
    static const std::array<QString, kChannelKinds> keys{QStringLiteral("ID_North_Hi"),
        QStringLiteral("ID_East_Hi"), QStringLiteral("ID_Up_Hi"), QStringLiteral("ID_North_Low"),
        QStringLiteral("ID_East_Low"), QStringLiteral("ID_Up_Low"), QStringLiteral("ID_X"), QStringLiteral("ID_Y"),
        QStringLiteral("ID_Z"), QStringLiteral("ID_T"), QStringLiteral("ID_G"), QStringLiteral("ID_S")};
    return keys;
}

bool ToolState::isChannelToolPressed(std::int16_t kind) const
{
    // Guards the array index, since the kind comes from the caller.
    if (kind < 0 || kind >= kChannelKinds)
        return false;
    return form_.tools().tool(channelToolKeys()[static_cast<std::size_t>(kind)]).isPressed();
}

void ToolState::pressAllChannels()
{
    // Needs a name: an unnamed KeysOff would end at once, and enableKeys would be True again
    // before the first press.
    const KeysOff quiet(form_.state());
    for (const QString& key : channelToolKeys())
        form_.tools().setPressed(key, true);
}

}  // namespace devicewindow
