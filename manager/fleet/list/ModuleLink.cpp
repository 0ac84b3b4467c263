#include "manager/fleet/list/ModuleLink.h"

#include "iozelvark/AnsiText.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/LinkStatusTable.h"
#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/files/FixedText.h"
#include "manager/shell/log/Log.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/windows/WindowLookup.h"
#include "manager/shell/windows/WindowOpener.h"
#include "platform/d2xx/D2xxLibrary.h"
#include "shared/DevicesInfoLink.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

namespace fleet {

namespace {

using shared::DevicesInfoLink;

// The window height is fitted to the rows only for a middling number of instruments.
constexpr std::uint32_t kFitAbove = 4;
constexpr std::uint32_t kFitBelow = 16;

// The bridge looks at the first 64 nodes of the bus only; the nodes after them.
std::uint32_t nodesBeyondTheList()
{
    const platform::d2xx::D2xxLibrary library;
    DWORD nodes = 0;
    if (!library.loaded() || library.createDeviceInfoList(&nodes) != platform::d2xx::FT_OK)
        return 0;
    return nodes > DevicesInfoLink::kEntries ? static_cast<std::uint32_t>(nodes - DevicesInfoLink::kEntries) : 0;
}

// Up to the first NUL, trimmed, every "/" as "-".
QString serialAsAlias(const QString& serial)
{
    const qsizetype nul = serial.indexOf(QChar(u'\0'));
    return (nul < 0 ? serial : serial.left(nul)).trimmed().replace(u'/', u'-');
}

}  // namespace

void ModuleLink::updateDeviceList(std::int32_t devicesListed, std::int32_t)
{
    if (devicesListed > 0) {
        DevicesInfoLink& record = services_.record;
        services_.bridge.getDevicesInfoLink(record);
        fillDeviceGrid(record);
        closeVanishedWindows(record);
        hideFreeWindows();
        tellNodesNotListed();
    } else {
        form_.clearNames();
    }
    form_.CommandUpdate.setText(QString::fromLatin1(kUpdateCaption));
    form_.showAndFocus();
}

void ModuleLink::tellNodesNotListed()
{
    const std::uint32_t beyond = nodesBeyondTheList();
    if (beyond == 0)
        return;
    const QString text = beyond == 1
        ? QStringLiteral("1 USB device beyond the first %1 is not listed.").arg(DevicesInfoLink::kEntries)
        : QStringLiteral("%1 USB devices beyond the first %2 are not listed.").arg(beyond).arg(DevicesInfoLink::kEntries);
    log_.addLogLine(text);
    frame_.setStatusText(text);
}

void ModuleLink::fillDeviceGrid(DevicesInfoLink& record)
{
    form_.enabledLink = false;
    const auto enabled = qScopeGuard([this] { form_.enabledLink = true; });
    Grid& grid = form_.MSHFlexGridLink;
    if (grid.Rows() < 1)
        return;
    const std::uint32_t count = record.count;
    grid.setRows(static_cast<int>(std::min<std::uint32_t>(count, DevicesInfoLink::kEntries)) + 1);
    if (count < 1) {
        form_.setRowCommandsEnabled(false);
    } else {
        if (!fillRows(record))
            return;
        form_.setRowCommandsEnabled(true);
        if (count > kFitAbove && count < kFitBelow)
            form_.layout().fitRows(grid.Rows());
    }
    form_.resize();
}

// Row r shows the r-th used entry; a record that counts more entries than it holds leaves the
// remaining rows as they were.
bool ModuleLink::fillRows(DevicesInfoLink& record)
{
    std::size_t entry = 0;
    for (int row = 1; row < form_.MSHFlexGridLink.Rows(); ++row, ++entry) {
        while (entry < DevicesInfoLink::kEntries && record.flags[entry] == 0)
            ++entry;
        if (entry >= DevicesInfoLink::kEntries)
            return false;
        fillRow(row, entry, record);
    }
    return true;
}

void ModuleLink::fillRow(int row, std::size_t entry, DevicesInfoLink& record)
{
    LinkRows& rows = form_.rows();
    rows.writeCell(row, FormLink::kNumberColumn, QString::number(row), true);
    if (record.serial[entry][0] == '\0') {
        rows.writeCell(row, FormLink::kSerialColumn, QString(), false);
        for (const int col : {FormLink::kSiteColumn, FormLink::kAliasColumn, FormLink::kRadioColumn})
            form_.MSHFlexGridLink.setTextMatrix(row, col, QString());
        return;
    }
    const QString serial = shell::WindowLookup::listedSerial(record, static_cast<int>(entry));
    rows.writeCell(row, FormLink::kSerialColumn, serial, false);
    writeNames(row, entry, record, serial);

    const std::uint32_t flags = record.flags[entry];
    rows.writeCell(row, FormLink::kRadioColumn,
        (flags & DevicesInfoLink::kFlagRadio) != 0 ? QStringLiteral("ON (%1)").arg(record.moduleLinked[entry])
                                                   : QStringLiteral("OFF"),
        false);
    form_.selectSingleRow(row, (flags & DevicesInfoLink::kFlagOpen) != 0);
    form_.setStatus(serial, static_cast<std::int32_t>(record.state[entry]), LinkStatusTable::noText());
}

// An idle instrument shows the names stored for it, and the record takes the stored site; an
// instrument held by a device window shows that window's names, and its entry stays as the
// window keeps it. Any other entry looked up is left without a key, so that it does not stay
// assigned to the listed instrument.
void ModuleLink::writeNames(int row, std::size_t entry, DevicesInfoLink& record, const QString& serial)
{
    shell::DeviceConfigStore& store = configs_;
    const int held = heldConfig(serial);
    const int slot = held >= 0 ? held : store.findDeviceConfig(serial);
    const bool ready = static_cast<std::int32_t>(record.state[entry]) == LinkStatusTable::kReady;
    const bool stored = slot >= 0 && (ready || held >= 0);
    QString site = iozelvark::fromAnsi(record.site[entry].site);
    QString alias = iozelvark::fromAnsi(record.site[entry].alias);
    if (stored) {
        const shell::DeviceConfig& config = store.slot(slot);
        site = shell::fixedText(config.block2.site);
        alias = shell::fixedText(config.block2.alias);
        if (ready)
            std::copy_n(config.block2.site, shared::NameData::kTextSize, record.site[entry].site.begin());
    }
    if ((settings_.fileNameFlags & kAliasIsSerial) != 0)
        alias = serialAsAlias(serial);
    Grid& grid = form_.MSHFlexGridLink;
    for (const auto& [col, text] : {std::pair{int(FormLink::kSiteColumn), site}, std::pair{int(FormLink::kAliasColumn), alias}}) {
        grid.setRow(row);
        grid.setCol(col);
        grid.setCellAlignment(Grid::LeftCenter);
        grid.setTextMatrix(row, col, text);
    }
    // A slot that a window is still binding to keeps its key too.
    if (held < 0 && slot >= 0 && store.slot(slot).block1.open != -1)
        store.slot(slot).key.clear();
}

int ModuleLink::heldConfig(const QString& serial) const
{
    for (const auto& window : services_.deviceWindows) {
        const shell::DeviceWindowMembers& members = window->members();
        if (members.indexPlot != -1 && !members.isFile && members.indexDeviceConfig != -1
            && window->getSerialNumber() == serial)
            return members.indexDeviceConfig;
    }
    return -1;
}

// A window's instrument has gone when no used entry carries its link handle; one that came
// back has a new handle, so its window is closed too.
void ModuleLink::closeVanishedWindows(const DevicesInfoLink& record)
{
    for (const auto& window : services_.deviceWindows) {
        const shell::DeviceWindowMembers& members = window->members();
        if (members.indexPlot == -1 || members.isFile)
            continue;
        const auto handle = static_cast<std::uint32_t>(members.handleZelvark);
        bool listed = false;
        for (std::size_t entry = 0; entry < DevicesInfoLink::kEntries && !listed; ++entry)
            listed = record.flags[entry] != 0 && record.linkHandle[entry] == handle;
        if (!listed)
            services_.opener.closeWindow(window->getSerialNumber(), -1, false);
    }
}

void ModuleLink::hideFreeWindows()
{
    for (const auto& window : services_.deviceWindows) {
        if (window->members().indexPlot == -1 && window->subWindow().isVisible())
            window->hideWindow();
    }
}

}  // namespace fleet
