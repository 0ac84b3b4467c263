/*
 * Brings up a shell with fake device windows, loads and shows the threshold dialog in it, and
 * gives the tests the steps of an operator. A test usually opens an instrument first, which binds
 * a slot and makes it the dialog's current window; typing and ticking then act on the dialog's
 * rows, and the saved file is found through the slot's key. The shell must run before the dialog
 * loads, and the dialog is unloaded while the shell still stands.
 */
#include "tests/manager/alarms/thresholds/ThresholdHarness.h"

#include "manager/shell/messages/MsgBox.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace thresholdtest {

ThresholdHarness::ThresholdHarness()
{
    shell.start();
    shell.context().services().msgBox().closeMsg();
    shell.main().show();
    shell.main().activateWindow();
    // The value boxes take the focus only in the active window.
    if (!QTest::qWaitForWindowActive(&shell.main()))
        ADD_FAILURE() << "the main window never became active";
    dialog.load();
    dialog.show();
}

ThresholdHarness::~ThresholdHarness()
{
    dialog.unload();
    shell.context().services().msgBox().closeMsg();
    shell.main().close();
}

shelltest::FakeDeviceWindow& ThresholdHarness::bindInstrument(int slot)
{
    // Slot 3 gives SIM0003. The serial is also the configuration key, so the slots have different
    // keys.
    const QString serial = QStringLiteral("SIM%1").arg(slot, 4, 10, QLatin1Char('0'));
    shell.bindWindow(slot, serial);
    shelltest::FakeDeviceWindow& bound = window(slot);
    bound.members().indexDeviceConfig = static_cast<std::int16_t>(slot);
    shell::DeviceConfig& config = shell.context().deviceConfigs().slot(slot);
    config.key = serial;
    config.serial = serial;
    return bound;
}

shelltest::FakeDeviceWindow& ThresholdHarness::openInstrument(int slot)
{
    shelltest::FakeDeviceWindow& bound = bindInstrument(slot);
    dialog.setIndex(static_cast<std::int16_t>(slot));
    dialog.updateForm();
    return bound;
}

void ThresholdHarness::type(int row, const QString& text)
{
    QLineEdit& box = *rows().TextValue[row];
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, text);
}

void ThresholdHarness::tick(int row, bool on)
{
    rows().CheckChannel[row]->setChecked(on);
}

QByteArray ThresholdHarness::savedConfig(int slot)
{
    shell::DeviceConfigStore& store = shell.context().deviceConfigs();
    QFile file(store.configFilePath(store.slot(slot).key));
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace thresholdtest
