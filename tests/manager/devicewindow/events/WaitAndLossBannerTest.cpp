// What the banner of a window on an acquiring simulated instrument says while the engine drops
// frames of a noisy line, and while a Save waits for a memory recording that never starts:
// its text, and the colour a person sees over the traces.

#include "iozelvark/IOZelvark.h"
#include "manager/devicewindow/binding/IOZelvarkEngine.h"
#include "manager/devicewindow/events/StreamLoss.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"
#include "standin/exports/SimControl.h"
#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"
#include "tests/support/SimFixture.h"
#include "tests/support/Simulator.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include <dlfcn.h>

namespace devicewindowtest {
namespace {

using namespace std::chrono_literals;

constexpr auto kGenerous = 60s;
const QString kWaitText = QStringLiteral("Waiting for the instrument to start recording");
// 250 polls of the instrument before a Save gives up: 15 s rather than 25, of which the first
// five show the Save's own notice.
constexpr auto kRecordingPoll = 60ms;

class WaitAndLossBannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim_.loaded());
        ASSERT_EQ(sim_.configure("nodes = 1\nnode.0.serial = SN1\nnode.0.model = 192\nnode.0.acquiring = 1\n"
                                 "node.0.sine = 0 1 2000\nnode.0.sine = 1 1 2000\nnode.0.sine = 2 1 2000\n"),
            0);
        ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), harness.configFolder()), 0);
        form.setBoundsQuietly(0, 0, 500 * 15, 800 * 15);
        form.showWindow();
        ASSERT_TRUE(platform::pumpUntil([this] { return form.pages().framesOffered() > 2 * form.engine().frequency(); }, kGenerous));
    }

    // A stand-in control that the shared simulator wrapper does not carry.
    static int setStrayBytes(int bytes, double mostApartMs)
    {
        void* module = dlopen(zvtest::SimFixture::libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        const auto function = module ? reinterpret_cast<decltype(&ZvSim_SetStrayBytes)>(dlsym(module, "ZvSim_SetStrayBytes")) : nullptr;
        if (module)
            dlclose(module);
        return function ? function(0, bytes, 0, mostApartMs, 7) : -2;
    }

    QString bannerText() { return form.banner().bannerText(); }
    bool bannerShown()
    {
        const devicewindow::InfoBanner& banner = form.banner();
        return banner.hasLabels() && form.plotter().LabelVisible(banner.infoLabelIndex);
    }
    // Pixels of the colour on the trace area, as a person sees it.
    int pixelsOf(QRgb colour, const QString& artefact)
    {
        const QImage grab = form.frame().PlotterTraces().grab().toImage();
        grab.save(QStringLiteral(ZV_DEVICEWINDOW_ARTEFACTS "/%1.png").arg(artefact));
        int count = 0;
        for (int y = 0; y < grab.height(); ++y) {
            for (int x = 0; x < grab.width(); ++x)
                count += grab.pixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }
    // The plotter brings a label in on its tick, later on a busy machine.
    bool seenInColour(QRgb colour, const QString& artefact)
    {
        return platform::pumpUntil([&] { return pixelsOf(colour, artefact) > 20; }, kGenerous);
    }
    bool logHas(const QString& text) const
    {
        return harness.log.lines.filter(text).size() > 0;
    }

    static std::unique_ptr<devicewindow::WindowEnginePort> makeEngine()
    {
        iozelvark::ControlOptions options;
        options.timing.recordingPoll = kRecordingPoll;
        return std::make_unique<devicewindow::IOZelvarkEngine>(std::make_unique<iozelvark::IOZelvark>(nullptr, options));
    }

    zvtest::Simulator sim_{zvtest::SimFixture::libraryPath()};
    DeviceWindowHarness harness{std::function<std::unique_ptr<devicewindow::WindowEnginePort>()>(&makeEngine)};
    devicewindow::FormPlotter& form = harness.form();
};

TEST_F(WaitAndLossBannerTest, ANoisyLineIsShownInRedWithHowMuchWasLostUntilTheStreamIsWholeAgain)
{
    // A stray at most every 100 ms: most of the stream is dropped.
    ASSERT_EQ(setStrayBytes(5, 100.0), 0);

    static const QRegularExpression kLoss(QStringLiteral("^Frames dropped: (\\d+\\.\\d) s of (\\d+\\.\\d) s lost \\((\\d+) %\\)$"));
    QRegularExpressionMatch loss;
    ASSERT_TRUE(platform::pumpUntil([&] {
        loss = kLoss.match(bannerText());
        return bannerShown() && loss.hasMatch() && loss.captured(2).toDouble() >= 3.0;
    }, kGenerous)) << bannerText().toStdString();
    EXPECT_GE(loss.captured(3).toInt(), 50) << bannerText().toStdString();
    EXPECT_LE(loss.captured(1).toDouble(), loss.captured(2).toDouble());
    EXPECT_EQ(form.banner().infoLabelColor, form.deviceConfig().block3.display.errorColour);
    EXPECT_TRUE(seenInColour(qRgb(255, 0, 0), QStringLiteral("banner-frames-dropped")));

    // A later notice runs its time, then the loss shows again.
    form.setInfoLabel(QStringLiteral("Beep!"), 0x008000, 1);
    form.banner().timerInfoLabelTick();
    EXPECT_TRUE(bannerText().startsWith(QStringLiteral("Frames dropped: "))) << bannerText().toStdString();

    ASSERT_EQ(setStrayBytes(0, 0.0), 0);
    ASSERT_TRUE(platform::pumpUntil([&] { return !form.events().streamLoss().dropping(); }, kGenerous));
    EXPECT_FALSE(bannerShown() && bannerText().startsWith(QStringLiteral("Frames dropped"))) << bannerText().toStdString();
    EXPECT_TRUE(logHas(QStringLiteral("the stream is whole again"))) << harness.log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(platform::pumpUntil([&] { return pixelsOf(qRgb(255, 0, 0), QStringLiteral("banner-stream-whole")) == 0; }, kGenerous));
}

TEST_F(WaitAndLossBannerTest, ASaveWaitingForTheInstrumentSaysWhatItWaitsForUntilItFails)
{
    ASSERT_TRUE(sim_.setFault(0, ZV_FAULT_RECORDING_NEVER_CONFIRMS, 0, false));
    form.tools().setPressed(QStringLiteral("ID_Save"), true, true);
    EXPECT_EQ(bannerText(), QStringLiteral("Please wait..."));

    // Once the first notice has run its time, the wait counts its seconds.
    static const QRegularExpression kWait(QStringLiteral("^Waiting for the instrument to start recording \\((\\d+) s\\)$"));
    // What the banner showed, and when, for a failure's message.
    QStringList seen;
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(platform::pumpUntil([&] {
        const QString now = bannerText() + (bannerShown() ? "" : " hidden") + (form.banner().waiting() ? " waiting" : "");
        if (seen.isEmpty() || !seen.last().endsWith(now))
            seen << QString::number(since.elapsed()) + u' ' + now;
        const QRegularExpressionMatch wait = kWait.match(bannerText());
        return bannerShown() && wait.hasMatch() && wait.captured(1).toInt() >= 6;
    }, kGenerous)) << seen.join(u'\n').toStdString() << "\n" << harness.log.lines.join(u'\n').toStdString();
    EXPECT_EQ(form.banner().infoLabelColor, form.deviceConfig().block2.display.infoColour);
    EXPECT_TRUE(seenInColour(qRgb(0, 128, 0), QStringLiteral("banner-save-waits")));

    ASSERT_TRUE(platform::pumpUntil([&] { return bannerText() == QStringLiteral("Save failed"); }, kGenerous))
        << bannerText().toStdString();
    EXPECT_EQ(form.banner().infoLabelColor, form.deviceConfig().block3.display.errorColour);
    EXPECT_TRUE(seenInColour(qRgb(255, 0, 0), QStringLiteral("banner-save-failed")));
    // The failure's time runs out, and the wait does not come back.
    form.banner().timerInfoLabelTick();
    EXPECT_FALSE(form.banner().waiting());
    EXPECT_FALSE(bannerShown() && bannerText().startsWith(kWaitText)) << bannerText().toStdString();
}

}  // namespace
}  // namespace devicewindowtest
