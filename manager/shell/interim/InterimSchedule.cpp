/*
 * Creates the schedules folder, including missing parent folders, when initSchedules() runs; an
 * empty name creates nothing.
 */
#include "manager/shell/interim/InterimSchedule.h"

#include <QDir>

namespace shell {

InterimSchedule::InterimSchedule(std::function<QString()> folder) : folder_(std::move(folder)) {}

void InterimSchedule::initSchedules()
{
    if (const QString folder = folder_(); !folder.isEmpty())
        QDir().mkpath(folder);
}

}  // namespace shell
