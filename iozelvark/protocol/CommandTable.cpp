/*
 * Holds prebuilt command frames and hands them out by command and argument. Fixed frames match one
 * exact argument; the others match a range and have their digits patched inside the stored frame
 * on each request.
 */
#include "iozelvark/protocol/CommandTable.h"

#include <algorithm>

namespace iozelvark::protocol {

namespace {

constexpr std::size_t kTensDigit = 10;
constexpr std::size_t kUnitsDigit = 11;

// 37 becomes '3' and '7'. The hundreds digit keeps the '0' from the stored argument 0, which is
// why argumentFits stops at 99.
void rewriteTensUnits(DeviceCommand& frame, int value)
{
    frame.bytes[kTensDigit] = static_cast<std::uint8_t>('0' + value / 10);
    frame.bytes[kUnitsDigit] = static_cast<std::uint8_t>('0' + value % 10);
}

bool argumentFits(CommandTable::Rewrite rewrite, int argument)
{
    switch (rewrite) {
    case CommandTable::Rewrite::TensUnits:
        return argument >= 0 && argument <= 99;
    case CommandTable::Rewrite::Units:
        return argument >= 0 && argument <= 9;
    case CommandTable::Rewrite::One:
        return argument == 1;
    // Fixed frames never reach a range check; find compares their argument directly.
    case CommandTable::Rewrite::None:
        break;
    }
    return false;
}

}  // namespace

void CommandTable::add(int command, int argument, Rewrite rewrite)
{
    // The argument of a rewritten frame is dropped here, so its unused digits are '0' from the
    // start.
    Entry entry{command, rewrite == Rewrite::None ? argument : 0, rewrite, {}};
    buildCommand(entry.frame, command, entry.argument);
    entries_.push_back(entry);
}

// The first matching entry wins. The pointer refers into the vector, so a later add may invalidate
// it.
CommandTable::Entry* CommandTable::find(int command, int argument)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        if (entry.command != command)
            return false;
        return entry.rewrite == Rewrite::None ? entry.argument == argument : argumentFits(entry.rewrite, argument);
    });
    return found == entries_.end() ? nullptr : &*found;
}

// The result points at the table's own frame: a later call for the same rewritten entry changes
// its digits, so use it before preparing the next one.
const DeviceCommand* CommandTable::prepare(int command, int argument)
{
    Entry* entry = find(command, argument);
    if (!entry)
        return nullptr;
    switch (entry->rewrite) {
    case Rewrite::TensUnits:
        rewriteTensUnits(entry->frame, argument);
        break;
    case Rewrite::Units:
        entry->frame.bytes[kUnitsDigit] = static_cast<std::uint8_t>('0' + argument);
        break;
    case Rewrite::One:
        writeDigits(entry->frame, DeviceCommand::kArgumentDigits, 1);
        break;
    case Rewrite::None:
        break;
    }
    return &entry->frame;
}

CommandTable buildCommandTable()
{
    using R = CommandTable::Rewrite;
    CommandTable table;
    // In rows with a rewrite the 0 is a placeholder: {3, 0, Units} serves command 3 with arguments
    // 0 to 9, whereas {1, 3, None} serves exactly that pair.
    const struct {
        int command;
        int argument;
        R rewrite;
    } frames[] = {
        {1, 0, R::None},  {1, 3, R::None},  {1, 8, R::None},  {2, 0, R::None},  {2, 2, R::None},
        {3, 0, R::Units}, {4, 1, R::None},  {7, 0, R::One},   {8, 0, R::None},  {10, 1, R::None},
        {10, 2, R::None}, {12, 0, R::TensUnits}, {13, 0, R::TensUnits}, {14, 0, R::TensUnits},
        {17, 0, R::TensUnits}, {18, 2, R::None}, {20, 0, R::None}, {20, 1, R::None},
        {20, 2, R::None}, {20, 3, R::None}, {20, 4, R::None}, {22, 0, R::None}, {22, 1, R::None},
        {23, 1, R::None}, {24, 1, R::None}, {27, 0, R::Units}, {29, 1, R::None}, {30, 4, R::None},
        {31, 1, R::None}, {38, 2, R::None}, {38, 3, R::None}, {41, 1, R::None},
    };
    for (const auto& frame : frames)
        table.add(frame.command, frame.argument, frame.rewrite);
    return table;
}

}  // namespace iozelvark::protocol
