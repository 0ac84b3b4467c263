/*
 * Turns a notice code from the engine into what the window puts on its banner and in its log. A
 * constant table holds one row per code; the lookup scans it, joins the message table's text with
 * the row's own for the banner, then picks the log line from the same pieces. Nothing is kept
 * between calls.
 */
#include "manager/devicewindow/events/EngineMessageRows.h"

#include "manager/shell/messages/MessageTable.h"

namespace devicewindow {

namespace {

enum class Colour { Info, Error };
// The log line: none, the entry's text alone, the banner's text, or a fixed text.
enum class Log { None, Entry, Banner, Fixed };

struct Row {
    std::int32_t code;
    int entry;         // message table entry of the text; 0 for the fixed text
    const char* text;  // the fixed text, or what follows the entry's text
    Colour colour;
    std::int32_t seconds;
    Log log;
    const char* logText;
};

constexpr std::int32_t kIncrementedFile = 17;

// The scan stops at the first row with the code, so a second row for it would never be reached.
// Code 1 has no row and yields nothing, while code 0 yields a result whose banner is empty.
constexpr Row kRows[] = {
    {0, 0, "", Colour::Info, 1, Log::None, ""},
    {2, 144, "", Colour::Info, 20, Log::None, ""},
    {3, 158, "", Colour::Error, 10, Log::Entry, ""},
    {4, 159, "", Colour::Error, 2, Log::Entry, ""},
    {5, 160, "...", Colour::Info, 5, Log::Entry, ""},
    {6, 161, "", Colour::Info, 5, Log::Entry, ""},
    {7, 162, "...", Colour::Info, 3, Log::Entry, ""},
    {8, 163, "...", Colour::Info, 3, Log::Entry, ""},
    {9, 166, "", Colour::Info, 3, Log::Entry, ""},
    {10, 0, "End for expired time", Colour::Info, 30, Log::Fixed, "DESTINATION_PLOTTER: END FOR EXPIRED TIME"},
    {11, 164, "", Colour::Info, 3, Log::Entry, ""},
    {12, 165, "", Colour::Info, 3, Log::Entry, ""},
    {13, 0, "Stopped with error!", Colour::Error, 20, Log::None, ""},
    {14, 167, "", Colour::Error, 10, Log::Entry, ""},
    {15, 168, "", Colour::Error, 2, Log::None, ""},
    {16, 169, "...", Colour::Info, 30, Log::None, ""},
    {kIncrementedFile, 170, "", Colour::Info, 5, Log::Banner, ""},
};

}  // namespace

std::optional<EngineMessageRows::Shown> EngineMessageRows::shown(
    std::int32_t msg, std::int32_t value, const shell::MessageTable& messages)
{
    for (const Row& row : kRows) {
        if (row.code != msg)
            continue;
        const QString entry = row.entry != 0 ? messages.message(row.entry) : QString();
        QString banner = entry + QString::fromLatin1(row.text);
        // Must come before the log is chosen, as this row logs its banner: value 4 puts " (4)"
        // behind the entry's text in both.
        if (msg == kIncrementedFile)
            banner += QStringLiteral(" (%1)").arg(value);
        QString log;
        switch (row.log) {
        case Log::None: break;
        // Leaves out the row's own text: code 7 shows entry 162 with "..." but logs it without.
        case Log::Entry: log = entry; break;
        case Log::Banner: log = banner; break;
        case Log::Fixed: log = QString::fromLatin1(row.logText); break;
        }
        return Shown{banner, row.colour == Colour::Error, row.seconds, log};
    }
    return std::nullopt;
}

}  // namespace devicewindow
