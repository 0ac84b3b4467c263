#pragma once

#include <QByteArray>
#include <QDateTime>

#include <cstdint>

namespace scheduletest {

// 5 March 2014, 09:07:03 local time: the harness's frozen present.
QDateTime frozenNow();

// A packed entry built field by field in table order, little-endian, independently of the
// program's own writer.
struct PackedFields {
    std::int32_t index = 0;
    std::int32_t timerId = 0;
    std::uint32_t flags = 0x2;
    QByteArray serial = "ABC12345";
    QByteArray id = "2014-03-05 09.07.03";
    QDateTime start;
    double duration = 120.0;
    double repeat = 0.0;
};
QByteArray packed(const PackedFields& fields);

}  // namespace scheduletest
