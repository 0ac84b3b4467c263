/*
 * Drives one partition download through the bridge and follows it by messages. The instrument is
 * found in the device list, opened, flagged in the list record and then started. An observer on
 * the receiver prints progress and notes the end while the event loop is pumped. The new trace
 * files are found by comparing the folder before and after.
 */
#include "tools/zvhost/BridgeDownloadVerb.h"

#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"
#include "tools/zvhost/BridgeSession.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <set>

namespace zvhost {

namespace {

constexpr std::uint32_t kDownloadFlag = 0x01;
constexpr std::int64_t kStatusKind = 14;
enum Kind : std::int64_t { kStopped = 1, kDone = 4, kAborted = 5 };
// Bounds a worker that never ends; a download of a full partition takes far less.
constexpr std::chrono::minutes kWorkerLimit{10};

// Gives the entry's index, or -1 when no used entry matches; an entry with zero flags is skipped.
// The comparison reads as many bytes as the entry's serial field has, so serial must be at least
// that long, hence the padded form from listSerial.
int listPosition(const shared::DevicesInfoLink& list, const std::string& serial)
{
    for (std::size_t p = 0; p < shared::DevicesInfoLink::kEntries; ++p) {
        if (list.flags[p] != 0 && std::memcmp(list.serial[p].data(), serial.data(), list.serial[p].size()) == 0)
            return static_cast<int>(p);
    }
    return -1;
}

// A folder that does not exist yet sets error and yields an empty set, so a first download into a
// new folder works. An error on the way ends the walk with what was found so far.
std::set<std::filesystem::path> traceFiles(const std::string& folder)
{
    std::set<std::filesystem::path> found;
    const std::filesystem::path root = std::filesystem::path(folder) / "Imported file";
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        if (entry->is_regular_file() && entry->path().extension() == ".trc")
            found.insert(entry->path());
    }
    return found;
}

}  // namespace

std::optional<BridgeDownloadVerb::Options> BridgeDownloadVerb::parse(const VerbTable::Arguments& arguments)
{
    // One serial plus two option and value pairs. An option given twice passes this count, but
    // then the other one is missing and the check after the loop refuses it.
    if (arguments.size() != 5)
        return std::nullopt;
    Options options;
    options.serial = arguments[0];
    bool partitionGiven = false;
    for (std::size_t i = 1; i + 1 < arguments.size(); i += 2) {
        const std::string& value = arguments[i + 1];
        if (arguments[i] == "--dir") {
            options.folder = value;
        } else if (arguments[i] == "--partition") {
            try {
                std::size_t used = 0;
                const int number = std::stoi(value, &used);
                // The partition is passed on as 16 bits: 32767 is accepted, while 32768, -1 and
                // "3x" are refused before the cast could change them.
                if (used != value.size() || number < 0 || number > std::numeric_limits<std::int16_t>::max())
                    return std::nullopt;
                options.partition = static_cast<std::int16_t>(number);
                partitionGiven = true;
            } catch (const std::exception&) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!partitionGiven || options.folder.empty())
        return std::nullopt;
    return options;
}

int BridgeDownloadVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Options> options = parse(arguments);
    if (!options) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    BridgeReceiver receiver(nullptr);
    const auto session = BridgeSession::start(receiver, err);
    if (!session)
        return 1;
    const auto openFn = session->entry<decltype(&::openUSB_)>("openUSB_");
    const auto closeFn = session->entry<decltype(&::closeUSB)>("closeUSB");
    const auto pathsFn = session->entry<decltype(&::setPathFile)>("setPathFile");
    const auto startFn = session->entry<decltype(&::startDownloadZV)>("startDownloadZV");
    if (!openFn || !closeFn || !pathsFn || !startFn) {
        err << "zvhost: the bridge lacks a download export\n";
        return 1;
    }

    // From here on the padded serial is used for the list and the bridge, the typed one only for
    // messages.
    const std::string serial = BridgeSession::listSerial(options->serial);
    auto list = std::make_unique<shared::DevicesInfoLink>();
    session->exports().getDevicesInfoLink(list.get());
    const int position = listPosition(*list, serial);
    if (position < 0) {
        err << "zvhost: " << options->serial << " is not listed\n";
        return 1;
    }
    if (const std::int32_t opened = openFn(position); opened != 0) {
        err << "zvhost: openUSB_ " << opened << "\n";
        return 1;
    }
    // The record as the bridge now holds it, with the instrument marked for download.
    session->exports().getDevicesInfoLink(list.get());
    // Sets just this bit, keeping the entry's other flags as the bridge reported them.
    list->flags[static_cast<std::size_t>(position)] |= kDownloadFlag;
    session->exports().setDevicesInfoLink(list.get());
    pathsFn(options->folder.c_str(), nullptr, nullptr, nullptr);

    // Taken before the start so that files already there are not reported. A file that existed and
    // is written again under the same name is therefore not printed.
    const std::set<std::filesystem::path> before = traceFiles(options->folder);
    bool ended = false;
    bool done = false;
    // Installed before the start so that early messages are seen. It refers to locals of this
    // method and must be removed before they go away.
    receiver.setMessageObserver([&](std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        // The high part of wParam is the list position and the low 16 bits are the kind: 0x20004
        // means position 2, kind 4. Messages about other instruments are ignored.
        if (wParam >> 16 != position)
            return;
        const std::int64_t kind = wParam & 0xFFFF;
        if (message == shared::WEPM_DOWNLOAD) {
            out << "download " << kind << " " << lParam << "\n";
            // Stopped, done and aborted all end the wait, but only done makes the verb succeed.
            ended = ended || kind == kStopped || kind == kDone || kind == kAborted;
            done = done || kind == kDone;
        } else if (message == shared::WEPM_STATUS && kind == kStatusKind) {
            out << "status " << lParam << "\n";
        }
    });
    startFn(serial.c_str(), options->partition);
    // A timeout is reported but does not return, so the files are still listed and the instrument
    // is still closed.
    if (!platform::pumpUntil([&] { return ended; }, kWorkerLimit))
        err << "zvhost: the download did not end\n";
    for (const std::filesystem::path& file : traceFiles(options->folder)) {
        if (!before.contains(file))
            out << "file " << file.string() << "\n";
    }
    closeFn(serial.c_str());
    receiver.setMessageObserver(nullptr);
    return done ? 0 : 1;
}

}  // namespace zvhost
