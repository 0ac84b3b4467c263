#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

namespace fleet {
class Grid;
}

namespace scheduler {

// The panel's serial list: "Select a Zelvark", then the keys of the listed instruments.
class SerialChoices {
public:
    static constexpr int kSerialLength = 16;

    // The keys in the device list's grid, row by row.
    static QStringList listedKeys(const fleet::Grid& deviceList);
    // Each key is shown up to its first NUL or its padding; the item keeps the whole key.
    static void fill(QComboBox& list, const QStringList& keys);
    // The serial the entry takes: a listed key whole, a typed text cut or blank-padded to 16
    // characters; none while the prompt or blanks only stand in the list.
    static std::optional<QString> chosen(const QComboBox& list);
};

}  // namespace scheduler
