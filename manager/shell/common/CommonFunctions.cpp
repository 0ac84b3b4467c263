/*
 * Converts measured values, durations and dates between numbers and text, and also cleans file
 * names and reads text files. Values are scaled to a prefix first and then rounded as decimal
 * text, which keeps binary rounding noise out of the shown digits. The parsers take fields from
 * fixed columns through leadingValue, which tolerates bad text by returning 0. Dates become
 * seconds counted from 1601, and a time of day is simply added to them. No function depends on an
 * earlier call.
 */
#include "manager/shell/common/CommonFunctions.h"

#include "manager/shell/common/HalfEven.h"
#include "manager/shell/files/PosixFile.h"
#include "manager/shell/messages/SystemError.h"
#include "shared/FileTimeCalendar.h"
#include "shared/Windows1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace shell {

namespace {

constexpr auto kSecondsPerDay = static_cast<double>(shared::kSecondsPerDay);
// Used for any decimals value outside 0 to 3, negative ones included.
constexpr int kMaxFormattedDecimals = 4;

struct Scaled {
    float magnitude;
    // Starts with the blank that separates it from the number, so an unscaled value still ends in
    // a blank.
    QString prefix;
};

// Picks the prefix that brings the magnitude to at least 1; below pico it stays below 1.
Scaled scaleToPrefix(float magnitude)
{
    if (magnitude >= 1.0f) {
        if (magnitude >= 1e9f)
            return {magnitude / 1e9f, QStringLiteral(" G")};
        if (magnitude >= 1e6f)
            return {magnitude / 1e6f, QStringLiteral(" M")};
        if (magnitude >= 1e3f)
            return {magnitude / 1e3f, QStringLiteral(" k")};
        return {magnitude, QStringLiteral(" ")};
    }
    static const QString kSmallPrefixes[] = {QStringLiteral(" m"), QStringLiteral(" µ"), QStringLiteral(" n")};
    // Each step multiplies by 1000 until the magnitude reaches 1: 0.0025 becomes 2.5 with " m".
    // After three failed steps pico is used regardless, so 5e-13 shows as 0.5 with " p".
    for (const QString& prefix : kSmallPrefixes) {
        magnitude *= 1000.0f;
        if (magnitude >= 1.0f)
            return {magnitude, prefix};
    }
    return {magnitude * 1000.0f, QStringLiteral(" p")};
}

// A non-negative decimal number as text: integer digits and fraction digits, no exponent.
struct DecimalText {
    std::string integer;
    std::string fraction;
};

void dropTrailingZeros(std::string& fraction)
{
    // For an empty or all-zero fraction the search returns npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    fraction.erase(fraction.find_last_not_of('0') + 1);
}

// Seven significant digits, as single precision holds them.
DecimalText toDecimalText(float magnitude)
{
    char buffer[32];
    // Precision 6 gives one digit, a point and six more, as in "1.250000e+01". The parsing below
    // relies on that fixed shape.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 6);
    const std::string scientific(buffer, result.ptr);
    const std::size_t exponentAt = scientific.find('e');
    const std::string digits = scientific.substr(0, 1) + scientific.substr(2, exponentAt - 2);
    const int exponent = std::stoi(scientific.substr(exponentAt + 1));

    DecimalText text;
    if (exponent < 0) {
        text.integer.assign(1, '0');
        // Exponent -1 needs no filler zero and -2 needs one: 0.05 gives "0" and "05" once trailing
        // zeros are dropped.
        text.fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        text.integer = digits.substr(0, std::min(integerDigits, digits.size()));
        // Pads the places beyond the seven known digits: a magnitude of 1e8 has nine integer
        // digits, so two zeros are added.
        text.integer.resize(integerDigits, '0');
        text.fraction = integerDigits < digits.size() ? digits.substr(integerDigits) : std::string();
    }
    dropTrailingZeros(text.fraction);
    return text;
}

// Adds one unit in the last place of the text.
void incrementLastDigit(DecimalText& text)
{
    // Joining both parts lets a carry cross the decimal point. For 9.99 the digits "999" turn into
    // "000", a leading 1 makes "1000", and the split restores "10" and "00" because the fraction's
    // length is unchanged.
    std::string all = text.integer + text.fraction;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0 && all[static_cast<std::size_t>(i)] == '9'; --i)
        all[static_cast<std::size_t>(i)] = '0';
    if (i < 0)
        all.insert(all.begin(), '1');
    else
        ++all[static_cast<std::size_t>(i)];
    const std::size_t integerSize = all.size() - text.fraction.size();
    text.integer = all.substr(0, integerSize);
    text.fraction = all.substr(integerSize);
}

// Rounds the text itself, so a tie of the shown digits goes away from zero.
void applyDecimals(DecimalText& text, qint16 decimals)
{
    // Zero decimals cuts the fraction without rounding, so 2.9 shows as 2.
    if (decimals == 0) {
        text.fraction.clear();
        return;
    }
    const auto places = static_cast<std::size_t>(decimals >= 1 && decimals <= 3 ? decimals : kMaxFormattedDecimals);
    if (text.fraction.size() > places) {
        const bool roundUp = text.fraction[places] >= '5';
        text.fraction.resize(places);
        if (roundUp)
            incrementLastDigit(text);
    }
    dropTrailingZeros(text.fraction);
}

QString formatMagnitude(float magnitude, qint16 decimals)
{
    // Both cases must leave before toDecimalText, which looks for an exponent that "nan" and "inf"
    // do not have.
    if (std::isnan(magnitude))
        return QStringLiteral("nan");
    if (std::isinf(magnitude))
        return QStringLiteral("inf");
    DecimalText text = toDecimalText(magnitude);
    applyDecimals(text, decimals);
    const std::string plain = text.fraction.empty() ? text.integer : text.integer + '.' + text.fraction;
    return QString::fromStdString(plain);
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString dayPrefix(double seconds)
{
    if (seconds < kSecondsPerDay)
        return {};
    return QStringLiteral("(%1d) ").arg(static_cast<qint64>(std::floor(seconds / kSecondsPerDay)));
}

QString clockText(qint64 wholeSeconds)
{
    const qint64 perDay = static_cast<qint64>(kSecondsPerDay);
    // The remainder of a negative number is negative, so a day is added and the remainder taken
    // again: -1 becomes 86399, shown as 23.59.59.
    const qint64 ofDay = (wholeSeconds % perDay + perDay) % perDay;
    return twoDigits(ofDay / 3600) + '.' + twoDigits(ofDay / 60 % 60) + '.' + twoDigits(ofDay % 60);
}

// The fraction shown with one decimal keeps only its last digit: 0.96 shows as 0.
QChar tenthsDigit(double seconds)
{
    const double fraction = std::fabs(seconds - std::trunc(seconds));
    return QChar(u'0' + static_cast<char16_t>(std::llround(fraction * 10.0) % 10));
}

// A date field as a 16-bit integer, half to even; nothing when it does not fit.
std::optional<int> toDateField(double value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The bounds lie half a unit outside the type because rounding follows.
    if (!(value > std::numeric_limits<qint16>::min() - 0.5 && value < std::numeric_limits<qint16>::max() + 0.5))
        return std::nullopt;
    return static_cast<int>(roundHalfEven(value));
}

}  // namespace

double leadingValue(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps only ASCII ones, which
    // from_chars can read.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end < text.size() && text[end] == u'.') {
        ++end;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
    }
    const QByteArray number = text.first(end).toLatin1();
    double value = 0.0;
    // from_chars does not accept a leading plus, so it is skipped. When there is no number or it
    // overflows, value keeps its 0.0. Text after the number is ignored: "12a" gives 12 and "1e5"
    // gives 1.
    std::from_chars(number.constData() + (number.startsWith('+') ? 1 : 0), number.constData() + number.size(), value);
    return value;
}

QString cleanFileName(const QString& text)
{
    static const QString kDropped = QStringLiteral("\\/:*?<>|\"");
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!kDropped.contains(c))
            kept.append(c);
    }
    // Trimming follows the removal because dropped characters can expose blanks: "? a ?" first
    // becomes " a " and then "a". The result may be empty.
    qsizetype first = 0;
    while (first < kept.size() && kept[first] == u' ')
        ++first;
    qsizetype last = kept.size();
    while (last > first && kept[last - 1] == u' ')
        --last;
    return kept.mid(first, last - first);
}

QString formatWithPrefix(float value, qint16 decimals)
{
    // Zero would otherwise fall through the small prefixes and end up as pico. Negative zero
    // compares equal, so it gets no sign either.
    if (value == 0.0f)
        return QStringLiteral("0 ");
    const QString sign = value < 0.0f ? QStringLiteral("-") : QString();
    const Scaled scaled = scaleToPrefix(std::fabs(value));
    return sign + formatMagnitude(scaled.magnitude, decimals) + scaled.prefix;
}

// Failure gives an empty text, the same as an empty file; only the two log lines tell them apart.
QString readFileText(const QString& path, LogSink& log)
{
    PosixFile file = PosixFile::openForReading(path);
    const std::optional<QByteArray> bytes = file.readAll(std::numeric_limits<qint64>::max());
    if (!bytes) {
        log.addLogLine(QStringLiteral("Status Error (timerSendMailError): 0"));
        log.addLogLine(systemErrorLine(file.error()));
        return {};
    }
    return shared::Windows1252::decode(*bytes);
}

QString formatSeconds(double seconds, bool colons, bool tenths)
{
    // Keeps the integer conversions defined; no real duration comes near.
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, -1e15, 1e15) : 0.0;
    const qint64 whole = tenths ? static_cast<qint64>(std::trunc(bounded)) : std::llround(bounded);
    QString text = dayPrefix(bounded) + clockText(whole);
    // Done before the tenths are added, so their point survives: 00:01:01.7.
    if (colons)
        text.replace(u'.', u':');
    if (tenths)
        text += u'.' + QString(tenthsDigit(bounded));
    return text;
}

// Only the columns matter, so the separator may be any character: "01.02.03" and "01:02:03" both
// give 3723. The min keeps the start of the minutes inside a short text.
double timeToSeconds(const QString& text)
{
    const double hours = leadingValue(QStringView(text).left(2));
    const double minutes = leadingValue(QStringView(text).mid(std::min<qsizetype>(3, text.size())).left(2));
    const double seconds = leadingValue(QStringView(text).right(2));
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

double dateToSeconds(const QString& text)
{
    const std::optional<int> year = toDateField(leadingValue(QStringView(text).right(4)));
    const std::optional<int> month = toDateField(leadingValue(QStringView(text).mid(std::min<qsizetype>(3, text.size())).left(2)));
    const std::optional<int> day = toDateField(leadingValue(QStringView(text).left(2)));
    // A field that does not fit or a date outside the calendar gives 0.0, which is also the value
    // of 01/01/1601. The layout is dd/mm/yyyy, so "02/01/1601" gives 86400.
    if (!year || !month || !day || !shared::isFileTimeDate(*year, *month, *day))
        return 0.0;
    return static_cast<double>(shared::daysSince1601(*year, *month, *day)) * kSecondsPerDay;
}

double dateTimeToSeconds(const QString& text)
{
    // The date is the first 10 characters and the time the last 8; what stands between is ignored.
    // When the date is refused, the time of day alone remains.
    return dateToSeconds(text.left(10)) + timeToSeconds(text.right(8));
}

double systemTimeToSeconds(const SystemTime& time)
{
    // Zero padding puts the fields in the columns dateTimeToSeconds reads; an unpadded day or hour
    // would shift them. Going through text also applies the same date check as for typed dates.
    const auto padded = [](int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); };
    const QString text = padded(time.day, 2) + '/' + padded(time.month, 2) + '/' + padded(time.year, 4) + ' '
        + padded(time.hour, 2) + '.' + padded(time.minute, 2) + '.' + padded(time.second, 2);
    return dateTimeToSeconds(text);
}

}  // namespace shell
