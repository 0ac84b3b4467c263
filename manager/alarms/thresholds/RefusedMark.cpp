/*
 * Shows on a value box whether its text is refused, keeping the state as a property of the box
 * itself.
 */
#include "manager/alarms/thresholds/RefusedMark.h"

#include "manager/alarms/thresholds/ThresholdUnits.h"

#include <QLineEdit>
#include <QVariant>

namespace thresholds {

namespace {

constexpr const char* kProperty = "refusedMark";

}  // namespace

void RefusedMark::follow(QLineEdit& box)
{
    const bool refused = ThresholdUnits::isRefused(box.text());
    // Called at each text change; the style sheet is set only when the state flips.
    if (refused == isShown(box))
        return;
    box.setProperty(kProperty, refused);
    box.setStyleSheet(refused ? QStringLiteral("QLineEdit { background-color: #ff0000; }") : QString());
}

bool RefusedMark::isShown(const QLineEdit& box)
{
    // A box never marked has no such property, which reads as false.
    return box.property(kProperty).toBool();
}

}  // namespace thresholds
