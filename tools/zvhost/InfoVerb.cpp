/*
 * Opens one instrument by its serial and prints what the control knows of it. The device list
 * record is registered before the control is made, and its slot for the instrument supplies the
 * flags line, while the other facts come from the control or its signal. After printing, the
 * control is closed and events are pumped until it is ready or the time runs out.
 */
#include "tools/zvhost/InfoVerb.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"
#include "shared/DevicesInfoLink.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

namespace zvhost {

namespace {

// Closing takes one exchange on the wire; this only bounds a control that never finishes.
constexpr std::chrono::milliseconds kCloseTimeout{10000};

// Cuts the blank padding at the end only, so "AB C  " becomes "AB C"; a text of blanks becomes
// empty.
std::string text(const QString& value)
{
    QString trimmed = value;
    while (trimmed.endsWith(' '))
        trimmed.chop(1);
    return trimmed.toLatin1().toStdString();
}

std::string hex(std::uint32_t value)
{
    char buffer[16];
    // Two digits are the least, not the most: 5 gives "0x05" and 0x1F0 gives "0x1F0". The longest
    // result has 10 characters and fits with its NUL.
    std::snprintf(buffer, sizeof buffer, "0x%02X", value);
    return buffer;
}

// The index comes from the control as a signed number, so one that is negative or past the last
// slot gives 0 instead of a read outside the array.
std::uint32_t entryFlags(const shared::DevicesInfoLink& record, qint32 index)
{
    if (index < 0 || index >= static_cast<qint32>(shared::DevicesInfoLink::kEntries))
        return 0;
    return record.flags[static_cast<std::size_t>(index)];
}

}  // namespace

int InfoVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 1) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    // Declared before the control, so it outlives it.
    const auto record = std::make_unique<shared::DevicesInfoLink>();
    iozelvark::IOZelvark::getDevicesInfoLink(*record);
    iozelvark::IOZelvark control;
    qint32 memory = 0;
    // Connected before Open because the facts are printed right after it, without pumping events
    // in between; a duration not delivered by then is shown as 0.
    QObject::connect(&control, &iozelvark::IOZelvark::durationLoop, &control, [&memory](qint32 seconds) { memory = seconds; });

    const qint32 result = control.Open(QString::fromLocal8Bit(arguments.front().c_str()), 1);
    out << "open " << result << "\n";
    // Nothing is closed after a failed open.
    if (result != 0)
        return 1;
    printInstrument(control, *record, memory, out);
    control.Close();
    if (!platform::pumpUntil([&control] { return control.readyToClose(); }, kCloseTimeout)) {
        err << "zvhost: the control did not close\n";
        return 1;
    }
    out << "closed\n";
    return 0;
}

void InfoVerb::printInstrument(iozelvark::IOZelvark& control, const shared::DevicesInfoLink& record, qint32 memory,
                               std::ostream& out)
{
    out << "serial " << text(control.serialNumber()) << "\n"
        << "firmware " << text(control.versionStr()) << "\n"
        << "model " << control.device() << "\n"
        << "rate " << control.frequency() << "\n"
        << "channels " << control.channels() << "\n"
        << "kinds " << control.kindOfChannels() << "\n"
        << "duration " << control.duration() << "\n"
        << "memory " << memory << "\n"
        << "radio " << (control.radio() ? 1 : 0) << "\n"
        << "site-number " << control.siteNumber() << "\n"
        << "sites " << control.siteNumberTotal() << "\n"
        << "modules " << control.activeModules() << "\n"
        << "module-linked " << control.moduleLinked() << "\n"
        << "site " << text(control.site()) << "\n"
        << "alias " << text(control.alias()) << "\n"
        << "group " << text(control.group()) << "\n"
        << "code " << text(control.code()) << "\n"
        << "status " << control.statusLink() << "\n"
        << "index " << control.IndexUSB() << "\n"
        << "flags " << hex(entryFlags(record, control.IndexUSB())) << "\n";
}

}  // namespace zvhost
