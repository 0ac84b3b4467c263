/*
 * Presses tools for a step and remembers which ones it has to release.
 */
#include "manager/testbench/StepTools.h"

namespace testbench {

void StepTools::press(MainToolbar tools, const QString& key)
{
    if (tools.isPressed(key))
        return;
    tools.press(key);
    // The key is already kept when the step pressed the tool and something else released it since.
    if (!pressed_.contains(key))
        pressed_.append(key);
}

void StepTools::releaseAll(MainToolbar tools)
{
    const QStringList kept = std::exchange(pressed_, {});
    for (auto key = kept.crbegin(); key != kept.crend(); ++key)
        tools.releaseIfPressed(*key);
}

}  // namespace testbench
