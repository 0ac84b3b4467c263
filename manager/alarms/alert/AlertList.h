#pragma once

#include <QListWidget>

class QTime;

namespace alarms {

// The alarms raised, one line each: the time as hh:mm:ss, two blanks, the name. The newest
// line is always in sight.
class AlertList final : public QListWidget {
    Q_OBJECT

public:
    explicit AlertList(QWidget* parent);

    void addAlarm(const QTime& at, const QString& name);
    QStringList lines() const;
};

}  // namespace alarms
