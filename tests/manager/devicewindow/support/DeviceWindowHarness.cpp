/*
 * Builds one device window with its surroundings and offers shortcuts to store a configuration and
 * open a device. Both constructors end in the one that takes a maker; it fills the settings and
 * shows the area before it creates the window, which obtains its engine through that maker. A test
 * stores the configuration first and then calls open().
 */
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "iozelvark/IOZelvark.h"
#include "manager/devicewindow/binding/IOZelvarkEngine.h"

#include <QTest>

#include <gtest/gtest.h>

namespace devicewindowtest {

DeviceWindowHarness::DeviceWindowHarness(bool realEngine)
    : DeviceWindowHarness([this, realEngine]() -> std::unique_ptr<devicewindow::WindowEnginePort> {
          if (realEngine)
              return std::make_unique<devicewindow::IOZelvarkEngine>(std::make_unique<iozelvark::IOZelvark>());
          // The window owns the fake, and engine_ only points to it. With a real engine or another
          // maker engine_ stays null, so such tests use port() instead of engine().
          auto engine = std::make_unique<FakeEngine>();
          engine_ = engine.get();
          return engine;
      })
{
}

DeviceWindowHarness::DeviceWindowHarness(std::function<std::unique_ptr<devicewindow::WindowEnginePort>()> maker)
{
    messages.setDefaultLanguage();
    settings.configPath.folder = configFolder();
    shell::setDisplayDefaults(settings.display, messages);
    configs.allocDeviceConfigs(shell::ProgramGlobals::kDeviceWindows);
    area.resize(1000, 700);
    area.show();
    shell::ShellTiming timing;
    timing.readyToCloseLimit = std::chrono::milliseconds(2000);
    devicewindow::DeviceWindowContext context{messages, log, settings, configs, devicesInfoLink, globals,
        mailMessage, shell::VersionInfo{{}, {}, kVersionMajor, kVersionMinor, kVersionRevision, {}},
        QStringLiteral("/base/"), timing, timerHost, std::move(maker),
        [this](std::int16_t state) { applicationStates.push_back(state); }, [this] { return noWindowAcquiring; },
        [](const QString& serial) -> std::int16_t { return serial == QStringLiteral("SN1") ? 0 : -1; }, mainFrame,
        windows, deviceList, fleet, schedule, options, setAlarm, alert, bridge, prompter, msgBox, clock, folders};
    devicesInfoLink.linkHandle[0] = 77;
    form_ = std::make_unique<devicewindow::FormPlotter>(area, std::move(context));
}

// Members go in reverse order of declaration, so the window is destroyed before the area and the
// neighbours handed to it.
DeviceWindowHarness::~DeviceWindowHarness() = default;

// The edit runs last and can therefore override the defaults, the key and the serial.
void DeviceWindowHarness::storeConfig(const QString& key, const std::function<void(shell::DeviceConfig&)>& edit)
{
    shell::DeviceConfig config;
    configs.setDeviceConfigDefaults(config);
    config.key = key;
    config.serial = key;
    edit(config);
    ASSERT_TRUE(configs.saveDeviceConfig(config));
}

std::int32_t DeviceWindowHarness::open(std::int16_t index, const QString& serial, QString path)
{
    return form_->openDevice(index, serial, path);
}

}  // namespace devicewindowtest
