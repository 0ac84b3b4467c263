#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace scheduler {

// The add panel's repeat list, in its order, and the periods its items stand for: the panel
// fills the list from it, reads the chosen period with it, and the grid names a period by it.
class RepeatList {
public:
    static QStringList items();
    // The period of an item's text; nothing for a text that is none of the items.
    static std::optional<double> periodOf(const QString& text);
    // The item that stands for a period; nothing for any other period.
    static std::optional<QString> itemOf(double seconds);
};

}  // namespace scheduler
