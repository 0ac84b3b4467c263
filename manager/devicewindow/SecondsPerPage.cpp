/*
 * Reads the configured value afresh at each call, whatever index is asked for.
 */
#include "manager/devicewindow/SecondsPerPage.h"

#include "manager/devicewindow/FormPlotter.h"

namespace devicewindow {

double SecondsPerPage::getSecondList(std::int32_t) const
{
    return form_.deviceConfig().block3.secondsPerPage;
}

}  // namespace devicewindow
