#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace plotter {

// Ordered name-value store the control's persisted properties are saved to and loaded from.
class PropertyBag {
public:
    // Replaces the value of an existing name in place, else appends.
    void write(const QString& name, const QVariant& value);
    std::optional<QVariant> read(const QString& name) const;
    QStringList names() const;
    bool isEmpty() const;

private:
    std::vector<std::pair<QString, QVariant>> entries_;
};

}  // namespace plotter
