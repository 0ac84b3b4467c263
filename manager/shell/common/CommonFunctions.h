#pragma once
// Text and time conversions the device windows, the scheduler, the alerts and the
// configuration store share. Stateless; instants count seconds from 1601-01-01 00:00:00 on the
// clock of their input, without time zones.

#include "manager/shell/log/LogSink.h"
#include "shared/SystemTime.h"

#include <QString>

namespace shell {

using shared::SystemTime;

// Drops \ / : * ? < > | and the double quote, then trims blanks at both ends. May return ""
// (callers substitute a default). Not a path guard: paths go through the platform's cleaner.
QString cleanFileName(const QString& text);

// The value with an SI prefix, computed in single precision: "1.5 k", "250 µ", "12.35 ".
// Decimals 0 cut the fraction, 1 to 3 round to that many places, anything else to four.
QString formatWithPrefix(float value, qint16 decimals);

// The whole file, its bytes read as Windows-1252. A failure logs two lines and gives "".
QString readFileText(const QString& path, LogSink& log);

// A duration as "(Nd) hh.mm.ss" with an optional tenths digit ".t"; colons replace the dots of
// the clock but never the tenths marker.
QString formatSeconds(double seconds, bool colons, bool tenths);

// The number a text starts with, after leading blanks, with "." as the point; 0 when it starts
// with none.
double leadingValue(QStringView text);

// "hh?mm?ss", any separators.
double timeToSeconds(const QString& text);
// "dd/mm/yyyy"; an impossible date gives 0.
double dateToSeconds(const QString& text);
// "dd/mm/yyyy hh?mm?ss".
double dateTimeToSeconds(const QString& text);
// Day of week and milliseconds are ignored.
double systemTimeToSeconds(const SystemTime& time);

}  // namespace shell
