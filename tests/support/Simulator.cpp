/*
 * Loads a library at run time, looks up its ZvSim_ functions by name and forwards a test's calls
 * to them. The constructor either keeps a full table of pointers or leaves none; loaded() tells
 * which, and the forwarding methods use the table unchecked, so a caller must ask loaded() first.
 * Texts and byte blocks are fetched in two calls, one for the size and one for the content.
 * wireEvents(), wireShows() and clockLag() do their own work on top of wireLog(), splitting and
 * parsing its lines here.
 */
#include "tests/support/Simulator.h"

#include "standin/exports/SimControl.h"

#include <QDateTime>
#include <QString>

#include <dlfcn.h>

#include <algorithm>
#include <sstream>

namespace zvtest {

// The pointer types come from the declarations in SimControl.h, so a changed signature there shows
// up at compile time in the calls below. decltype does not evaluate its operand, so naming the
// functions here does not make the test program link against them. A new control needs a field
// here and a resolve() line in the constructor.
struct Simulator::Functions {
    decltype(&ZvSim_Reset) reset = nullptr;
    decltype(&ZvSim_Configure) configure = nullptr;
    decltype(&ZvSim_NodeCount) nodeCount = nullptr;
    decltype(&ZvSim_SetTimeScale) setTimeScale = nullptr;
    decltype(&ZvSim_TimeScale) timeScale = nullptr;
    decltype(&ZvSim_Now) now = nullptr;
    decltype(&ZvSim_DriverCpuSeconds) driverCpuSeconds = nullptr;
    decltype(&ZvSim_DriverWaitCpuSeconds) driverWaitCpuSeconds = nullptr;
    decltype(&ZvSim_WireLog) wireLog = nullptr;
    decltype(&ZvSim_ClearWireLog) clearWireLog = nullptr;
    decltype(&ZvSim_KeepWholeWireLog) keepWholeWireLog = nullptr;
    decltype(&ZvSim_DropNextReply) dropNextReply = nullptr;
    decltype(&ZvSim_DelayNextReply) delayNextReply = nullptr;
    decltype(&ZvSim_TruncateNextReply) truncateNextReply = nullptr;
    decltype(&ZvSim_CorruptNextReply) corruptNextReply = nullptr;
    decltype(&ZvSim_RefuseNextOpen) refuseNextOpen = nullptr;
    decltype(&ZvSim_InjectRx) injectRx = nullptr;
    decltype(&ZvSim_Unplug) unplug = nullptr;
    decltype(&ZvSim_SetHeldElsewhere) setHeldElsewhere = nullptr;
    decltype(&ZvSim_CutReply) cutReply = nullptr;
    decltype(&ZvSim_SetInfoWord) setInfoWord = nullptr;
    decltype(&ZvSim_SetStatusWord) setStatusWord = nullptr;
    decltype(&ZvSim_HeaderRegion) headerRegion = nullptr;
    decltype(&ZvSim_SetHeaderBytes) setHeaderBytes = nullptr;
    decltype(&ZvSim_ChannelTable) channelTable = nullptr;
    decltype(&ZvSim_NameData) nameData = nullptr;
    decltype(&ZvSim_SetParameterReply) setParameterReply = nullptr;
    decltype(&ZvSim_Parameter) parameter = nullptr;
    decltype(&ZvSim_SetFault) setFault = nullptr;
    decltype(&ZvSim_ClearFaults) clearFaults = nullptr;
    decltype(&ZvSim_SetMemorySectors) setMemorySectors = nullptr;
    decltype(&ZvSim_SetRecordingDelay) setRecordingDelay = nullptr;
    decltype(&ZvSim_SetStreamOptions) setStreamOptions = nullptr;
    decltype(&ZvSim_SetLinkRate) setLinkRate = nullptr;
    decltype(&ZvSim_StreamCounters) streamCounters = nullptr;
    decltype(&ZvSim_AddSpike) addSpike = nullptr;
    decltype(&ZvSim_Clock) clock = nullptr;
};

namespace {

// Fn is deduced from the field, so the cast takes the field's own type. dlsym matches by name
// alone and knows nothing of signatures: the library must have been built from matching
// declarations. A missing name leaves the target null and returns false.
template <typename Fn>
bool resolve(void* module, const char* name, Fn& target)
{
    target = reinterpret_cast<Fn>(dlsym(module, name));
    return target != nullptr;
}

}  // namespace

// Does not throw when the library cannot be used: a file that does not open, or one that lacks a
// function, gives an object whose loaded() is false.
Simulator::Simulator(const std::string& libraryPath)
{
    // For a file that is already open in the process, dlopen returns a handle to the same
    // instance, which is how the controls reach the state the driver side uses. RTLD_NOW binds the
    // library's undefined functions here, so one that cannot be bound fails at this line and not
    // in the middle of a test.
    module_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_)
        return;
    auto functions = std::make_unique<Functions>();
    // The chain stops at the first name that is not found, leaving the later fields null. That is
    // harmless because a partly filled table stays in the local variable and is dropped on return.
    const bool complete = resolve(module_, "ZvSim_Reset", functions->reset)
        && resolve(module_, "ZvSim_Configure", functions->configure)
        && resolve(module_, "ZvSim_NodeCount", functions->nodeCount)
        && resolve(module_, "ZvSim_SetTimeScale", functions->setTimeScale)
        && resolve(module_, "ZvSim_TimeScale", functions->timeScale)
        && resolve(module_, "ZvSim_Now", functions->now)
        && resolve(module_, "ZvSim_DriverCpuSeconds", functions->driverCpuSeconds)
        && resolve(module_, "ZvSim_DriverWaitCpuSeconds", functions->driverWaitCpuSeconds)
        && resolve(module_, "ZvSim_WireLog", functions->wireLog)
        && resolve(module_, "ZvSim_ClearWireLog", functions->clearWireLog)
        && resolve(module_, "ZvSim_KeepWholeWireLog", functions->keepWholeWireLog)
        && resolve(module_, "ZvSim_DropNextReply", functions->dropNextReply)
        && resolve(module_, "ZvSim_DelayNextReply", functions->delayNextReply)
        && resolve(module_, "ZvSim_TruncateNextReply", functions->truncateNextReply)
        && resolve(module_, "ZvSim_CorruptNextReply", functions->corruptNextReply)
        && resolve(module_, "ZvSim_RefuseNextOpen", functions->refuseNextOpen)
        && resolve(module_, "ZvSim_InjectRx", functions->injectRx)
        && resolve(module_, "ZvSim_Unplug", functions->unplug)
        && resolve(module_, "ZvSim_SetHeldElsewhere", functions->setHeldElsewhere)
        && resolve(module_, "ZvSim_CutReply", functions->cutReply)
        && resolve(module_, "ZvSim_SetInfoWord", functions->setInfoWord)
        && resolve(module_, "ZvSim_SetStatusWord", functions->setStatusWord)
        && resolve(module_, "ZvSim_HeaderRegion", functions->headerRegion)
        && resolve(module_, "ZvSim_SetHeaderBytes", functions->setHeaderBytes)
        && resolve(module_, "ZvSim_ChannelTable", functions->channelTable)
        && resolve(module_, "ZvSim_NameData", functions->nameData)
        && resolve(module_, "ZvSim_SetParameterReply", functions->setParameterReply)
        && resolve(module_, "ZvSim_Parameter", functions->parameter)
        && resolve(module_, "ZvSim_SetFault", functions->setFault)
        && resolve(module_, "ZvSim_ClearFaults", functions->clearFaults)
        && resolve(module_, "ZvSim_SetMemorySectors", functions->setMemorySectors)
        && resolve(module_, "ZvSim_SetRecordingDelay", functions->setRecordingDelay)
        && resolve(module_, "ZvSim_SetStreamOptions", functions->setStreamOptions)
        && resolve(module_, "ZvSim_SetLinkRate", functions->setLinkRate)
        && resolve(module_, "ZvSim_StreamCounters", functions->streamCounters)
        && resolve(module_, "ZvSim_AddSpike", functions->addSpike)
        && resolve(module_, "ZvSim_Clock", functions->clock);
    // module_ stays set on this path, so the destructor still closes the library although loaded()
    // is false.
    if (!complete)
        return;
    // The table must be in place before the call below, which already goes through functions_.
    functions_ = std::move(functions);
    // The suites read their nodes' wire logs from the start of what they check.
    keepWholeWireLog(true);
}

// Gives back this object's reference to the library; the loader keeps it mapped while another
// dlopen of it is still open. The table is freed after this body, which is fine since freeing it
// calls none of its pointers.
Simulator::~Simulator()
{
    if (module_)
        dlclose(module_);
}

// False after a failed open as well as after an incomplete lookup; the two cases are not told
// apart.
bool Simulator::loaded() const
{
    return functions_ != nullptr;
}

// The links are unpaced after the reset and not before it, so that the rates end at 0 whatever the
// reset itself sets.
void Simulator::reset() const
{
    functions_->reset();
    unpaceLinks();
}

// The bus is unpaced unless the text sets its rate: a later line overrides the first. The line
// put first is not counted in the number of a malformed line.
int Simulator::configure(const std::string& text) const
{
    // The added line goes in front because a later one wins: a text with its own link_rate keeps
    // that rate, and a text without one gets 0.
    const int result = functions_->configure(("link_rate = 0\n" + text).c_str());
    return result > 0 ? result - 1 : result;
}

// Works on the nodes that exist at the time of the call, so it has to be repeated after anything
// that replaces them.
void Simulator::unpaceLinks() const
{
    for (int node = 0; node < nodeCount(); ++node)
        setLinkRate(node, 0);
}

// As in the other setters that return bool, the simulator's result 0 becomes true and any other
// value false. The reason for a refusal is lost here, so a test can only check that the call was
// taken.
bool Simulator::setLinkRate(int node, double bytesPerSecond) const
{
    return functions_->setLinkRate(node, bytesPerSecond) == 0;
}

int Simulator::nodeCount() const
{
    return functions_->nodeCount();
}

bool Simulator::setTimeScale(double factor) const
{
    return functions_->setTimeScale(factor) == 0;
}

double Simulator::timeScale() const
{
    return functions_->timeScale();
}

double Simulator::now() const
{
    return functions_->now();
}

double Simulator::driverCpuSeconds() const
{
    return functions_->driverCpuSeconds();
}

double Simulator::driverWaitCpuSeconds() const
{
    return functions_->driverWaitCpuSeconds();
}

// The first call, with no buffer, asks for the length; the second fills the text. A length of zero
// or below gives an empty string, so a refused node and an empty log look alike to the caller.
std::string Simulator::wireLog(int node) const
{
    const int length = functions_->wireLog(node, nullptr, 0);
    if (length <= 0)
        return {};
    // One byte more than the length leaves room for a terminating null. A log of 40 characters
    // gets a buffer of 41 and is cut back to 40 below, so the null does not end up in the returned
    // string.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    functions_->wireLog(node, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::vector<std::string> Simulator::wireEvents(int node) const
{
    std::vector<std::string> events;
    std::istringstream lines(wireLog(node));
    // Drops everything up to the first space, which is the time stamp: "1.250 open" becomes
    // "open", and later spaces stay. A line without a space is kept whole, because find() then
    // returns npos and npos + 1 wraps to 0.
    for (std::string line; std::getline(lines, line);)
        events.push_back(line.substr(line.find(' ') + 1));
    return events;
}

// Compares whole events, not parts of them: "open" does not match an entry "open refused". The log
// is fetched and split anew on each call, so in a loop over many events it is cheaper to call
// wireEvents() once.
bool Simulator::wireShows(int node, const std::string& event) const
{
    const std::vector<std::string> events = wireEvents(node);
    return std::find(events.begin(), events.end(), event) != events.end();
}

bool Simulator::clearWireLog(int node) const
{
    return functions_->clearWireLog(node) == 0;
}

// Takes no node, unlike clearWireLog(): the setting goes to the simulator as a whole.
void Simulator::keepWholeWireLog(bool whole) const
{
    functions_->keepWholeWireLog(whole ? 1 : 0);
}

bool Simulator::dropNextReply(int node) const
{
    return functions_->dropNextReply(node) == 0;
}

bool Simulator::delayNextReply(int node, int milliseconds) const
{
    return functions_->delayNextReply(node, milliseconds) == 0;
}

bool Simulator::truncateNextReply(int node, int bytes) const
{
    return functions_->truncateNextReply(node, bytes) == 0;
}

bool Simulator::corruptNextReply(int node) const
{
    return functions_->corruptNextReply(node) == 0;
}

bool Simulator::refuseNextOpen(int node) const
{
    return functions_->refuseNextOpen(node) == 0;
}

bool Simulator::unplug(int node) const
{
    return functions_->unplug(node) == 0;
}

bool Simulator::setHeldElsewhere(int node, bool held) const
{
    return functions_->setHeldElsewhere(node, held ? 1 : 0) == 0;
}

bool Simulator::cutReply(int node, int command, int argument, int bytes) const
{
    return functions_->cutReply(node, command, argument, bytes) == 0;
}

// The length goes over as an int next to the pointer, and the span needs to stay valid only as
// long as the simulator's own use of it.
bool Simulator::injectRx(int node, std::span<const std::uint8_t> bytes) const
{
    return functions_->injectRx(node, bytes.data(), static_cast<int>(bytes.size())) == 0;
}

bool Simulator::setInfoWord(int node, int word, int value) const
{
    return functions_->setInfoWord(node, word, value) == 0;
}

bool Simulator::setStatusWord(int node, int word, int value) const
{
    return functions_->setStatusWord(node, word, value) == 0;
}

namespace {

// Asks for the size first, then copies; empty when the simulator refuses.
template <typename Copy>
std::vector<std::uint8_t> copiedBytes(Copy&& copy)
{
    // The callable is run twice with the same arguments apart from the buffer, so it must be free
    // of side effects on what it reads. The result keeps the size of the first call; what the
    // second returns is not looked at.
    const int size = copy(nullptr, 0);
    if (size <= 0)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    copy(bytes.data(), size);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> Simulator::headerRegion(int node, int partition) const
{
    // Capturing by reference is fine here, since copiedBytes() calls the lambda only before it
    // returns and does not store it.
    return copiedBytes([&](void* buffer, int size) { return functions_->headerRegion(node, partition, buffer, size); });
}

bool Simulator::setHeaderBytes(int node, int partition, int offset, std::span<const std::uint8_t> bytes) const
{
    return functions_->setHeaderBytes(node, partition, offset, bytes.data(), static_cast<int>(bytes.size())) == 0;
}

std::vector<std::uint8_t> Simulator::channelTable(int node) const
{
    return copiedBytes([&](void* buffer, int size) { return functions_->channelTable(node, buffer, size); });
}

// Built from the byte range and not from a C string, so null bytes inside the data are kept and
// count towards the length.
std::string Simulator::nameData(int node) const
{
    const auto bytes = copiedBytes([&](void* buffer, int size) { return functions_->nameData(node, buffer, size); });
    return std::string(bytes.begin(), bytes.end());
}

bool Simulator::setParameterReply(int node, const std::array<std::uint8_t, 4>& data) const
{
    return functions_->setParameterReply(node, data.data()) == 0;
}

std::vector<std::uint8_t> Simulator::parameter(int node, int id) const
{
    return copiedBytes([&](void* buffer, int size) { return functions_->parameter(node, id, buffer, size); });
}

bool Simulator::setFault(int node, int fault, int value, bool persistent) const
{
    return functions_->setFault(node, fault, value, persistent ? 1 : 0) == 0;
}

bool Simulator::clearFaults(int node) const
{
    return functions_->clearFaults(node) == 0;
}

bool Simulator::setStreamOptions(int node, bool paced, int confirmDelayMs) const
{
    return functions_->setStreamOptions(node, paced ? 1 : 0, confirmDelayMs) == 0;
}

// The result of the call is not checked. The counters start at 0, so they read 0 and 0 if the
// simulator writes nothing to them.
Simulator::StreamCounters Simulator::streamCounters(int node) const
{
    StreamCounters counters;
    functions_->streamCounters(node, &counters.framesMade, &counters.framesSent);
    return counters;
}

bool Simulator::addSpike(int node, unsigned int firstFrame, unsigned int frames, int channel, int amplitude) const
{
    return functions_->addSpike(node, firstFrame, frames, channel, amplitude) == 0;
}

bool Simulator::setMemorySectors(int node, std::uint32_t sectors) const
{
    return functions_->setMemorySectors(node, sectors) == 0;
}

bool Simulator::setRecordingDelay(int node, int milliseconds) const
{
    return functions_->setRecordingDelay(node, milliseconds) == 0;
}

std::string Simulator::clock(int node) const
{
    // A negative answer counts as 0, so the buffer has at least one byte and the second call gets
    // a valid pointer. A text of 19 characters gets 20 bytes, the last for the terminating null.
    std::string text(static_cast<std::size_t>(std::max(functions_->clock(node, nullptr, 0), 0)) + 1, '\0');
    // The length is taken from this second call, which is the one that filled the buffer; a
    // negative one gives an empty string.
    const int length = functions_->clock(node, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

// The note reads "clock set to 20yy-mm-dd hh:mm:ss at host yyyy-mm-dd hh:mm:ss.zzz".
std::optional<std::chrono::milliseconds> Simulator::clockLag(int node) const
{
    static const std::string kSet = "clock set to ";
    static const std::string kAtHost = " at host ";
    const std::vector<std::string> events = wireEvents(node);
    // Searches from the end, so that the latest commit counts when the clock was set more than
    // once.
    const auto note = std::find_if(events.rbegin(), events.rend(), [](const std::string& e) { return e.starts_with(kSet); });
    if (note == events.rend())
        return std::nullopt;
    const std::size_t at = note->find(kAtHost);
    if (at == std::string::npos)
        return std::nullopt;
    // The part between the two markers. kSet is 13 characters long, so with a time of 19
    // characters the second marker stands at 32 and 32 - 13 = 19 characters are taken.
    const QDateTime taken = QDateTime::fromString(QString::fromStdString(note->substr(kSet.size(), at - kSet.size())),
                                                  QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QDateTime host = QDateTime::fromString(QString::fromStdString(note->substr(at + kAtHost.size())),
                                                 QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (!taken.isValid() || !host.isValid())
        return std::nullopt;
    // msecsTo() counts from the instrument's time to the host's: 10:00:00 against a host at
    // 10:00:00.250 gives 250, and a host behind the instrument gives a negative value.
    return std::chrono::milliseconds(taken.msecsTo(host));
}

}  // namespace zvtest
