/*
 * Fetches fixed-size records from the instrument in one pattern: check the handle, send a command,
 * pause, read the reply and store it only once it has passed its checks. D2XX statuses come back
 * as plain ints beside the module's own result codes, so a caller compares against kResultOk
 * rather than testing for one kind of failure.
 */
#include "iozelvark/protocol/DeviceRecords.h"

#include "iozelvark/protocol/ByteOrder.h"
#include "iozelvark/protocol/DeviceState.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/ResultCode.h"

#include <algorithm>

namespace iozelvark::protocol {

namespace {

constexpr std::size_t kDigitalMaximumOffset = 12;

}  // namespace

int readWordSumRecord(Link& link, int command, int argument, WordSumRecord& record)
{
    if (!link.hasHandle())
        return kResultNoHandle;
    if (const Transfer sent = link.sendCommand(command, argument); sent.failed())
        return static_cast<int>(sent.status);
    link.settleAfterCommand();
    WordSumRecord reply{};
    const Transfer received = link.read(&reply, sizeof reply);
    if (received.failed())
        return static_cast<int>(received.status);
    if (received.bytes < sizeof reply)
        return kResultShortReply;
    if (!reply.sumMatches())
        return kResultWrongReply;
    record = reply;
    return kResultOk;
}

int readInfoBlock(Link& link, DeviceState& state)
{
    return readWordSumRecord(link, 1, 0, state.infoBlock);
}

int readChannelBlock(Link& link, DeviceState& state)
{
    if (!link.hasHandle())
        return kResultNoHandle;
    // versionDevice is a date read as a number: 20131013 is refused, 20131014 passes. It starts at
    // 0, so readIdentity must have read the version first.
    if (state.versionDevice < kFirstFirmwareWithChannelTable)
        return kResultNoChannelTable;
    if (const Transfer sent = link.sendCommand(31, 1); sent.failed())
        return static_cast<int>(sent.status);
    link.settleAfterCommand();
    ChannelTable table{};
    const Transfer received = link.read(table.data(), static_cast<DWORD>(table.size()));
    if (received.failed())
        return static_cast<int>(received.status);
    if (received.bytes < table.size())
        return kResultShortReply;
    // Stored twice because a later readHeaderRegion may overwrite the header's copy; it restores
    // the descriptors from channelAnswer after building a default header.
    std::copy(table.begin(), table.end(), state.header.channelTable().begin());
    state.channelAnswer = table;
    return kResultOk;
}

bool channelTableEmpty(const DeviceState& state)
{
    return readW32(state.header.channelTable().data() + kDigitalMaximumOffset) == 0;
}

}  // namespace iozelvark::protocol
