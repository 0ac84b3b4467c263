// The program started as main starts it, offscreen, on a simulated instrument whose cable is
// pulled while it streams and saves, and while a download runs: the window says the link is
// lost, no tool stays pressed for what no longer runs, and the files open as recordings.

#include "tests/manager/e2e/ProgramTestSupport.h"

#include "iozelvark/IOZelvark.h"
#include "manager/devicewindow/binding/IOZelvarkEngine.h"
#include "platform/sync/PumpUntil.h"
#include "standin/exports/SimControl.h"
#include "tests/support/SimMemory.h"
#include "tests/support/Simulator.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMdiSubWindow>

namespace {

using Outcome = shell::Startup::Outcome;
using namespace std::chrono_literals;

const QString kSerial = QStringLiteral("SIM0001");
// Four memory sites, the second current; samples of a sine on each channel.
const char kInstrument[] = "nodes = 1\n"
                           "node.0.model = 192\n"
                           "node.0.serial = SIM0001\n"
                           "node.0.status.14 = 2\n"
                           "node.0.status.15 = 4\n"
                           "node.0.sine = 0 1 2000\n"
                           "node.0.sine = 1 1 2000\n"
                           "node.0.sine = 2 1 2000\n";
// The error colour of the banner's text.
const QRgb kBannerRed = qRgb(255, 0, 0);

class LostLinkEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kInstrument);
    }
    void SetUp() override
    {
        ASSERT_TRUE(simulator_.loaded());
        simulator_.reset();
    }

    // The program started with the instrument's window open, as the last run left it.
    devicewindow::FormPlotter& startWithWindow()
    {
        shell::DeviceConfigStore& store = prepare({QStringLiteral("/nopresentation")});
        context().messages().setDefaultLanguage();
        EXPECT_TRUE(e2etest::storeOpenConfig(store, kSerial, [](shell::DeviceConfig& config) {
            config.block2.top = 300;
            config.block2.left = 300;
            config.block2.height = 6000;
            config.block2.width = 10500;
        }));
        EXPECT_EQ(program_->start(), Outcome::Running);
        closeFirstRunBox();
        main().resize(1000, 700);
        devicewindow::FormPlotter* form = e2etest::deviceWindowOf(main(), kSerial);
        if (!form)
            throw std::runtime_error("no window for the instrument");
        return *form;
    }
    static iozelvark::IOZelvark& engineOf(devicewindow::FormPlotter& form)
    {
        return dynamic_cast<devicewindow::IOZelvarkEngine&>(form.engine()).control();
    }
    static bool pressed(devicewindow::FormPlotter& form, const char* key)
    {
        return form.tools().tool(QString::fromLatin1(key)).isPressed();
    }
    static bool showsLostLink(devicewindow::FormPlotter& form) { return form.banner().infoLabelText == QStringLiteral("Link lost!"); }
    // The window as a person sees it, kept as an artefact.
    static QImage grabWindow(devicewindow::FormPlotter& form, const QString& name)
    {
        const QImage picture = form.subWindow().grab().toImage();
        picture.save(e2etest::artefact(name));
        return picture;
    }
    // Waits until the lost link shows in red on the window's picture, kept as an artefact.
    static bool waitForLostLinkPicture(devicewindow::FormPlotter& form, const QString& name)
    {
        QImage picture;
        const bool shown = platform::pumpUntil([&] {
            picture = form.subWindow().grab().toImage();
            return showsLostLink(form) && e2etest::hasColour(picture, kBannerRed);
        }, e2etest::kGenerous);
        picture.save(e2etest::artefact(name));
        return shown;
    }
    // The recordings under the program's data folder.
    QStringList recordings()
    {
        QStringList found;
        QDirIterator files(context().baseFolder(), {QStringLiteral("*.trc")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        return found;
    }
    static void expectReadable(const QString& path)
    {
        iozelvark::IOZelvark reader;
        EXPECT_EQ(reader.Open(path, 0), 0) << path.toStdString();
        EXPECT_GT(reader.totalLengthTime(), 0.0) << path.toStdString();
    }

    zvtest::Simulator simulator_{qgetenv("ZELVARK_D2XX").toStdString()};
};

}  // namespace

TEST_F(LostLinkEndToEndTest, CablePulledWhileStreamingAndSaving)
{
    devicewindow::FormPlotter& form = startWithWindow();
    iozelvark::IOZelvark& engine = engineOf(form);
    // Acquisition and saving started through the window's engine, as the fleet procedures do.
    engine.setAcquiring(true);
    ASSERT_TRUE(platform::pumpUntil([&] { return pressed(form, "ID_Acquire") && engine.acquiring(); }, e2etest::kGenerous));
    engine.setTransmittingToDisplay(true);
    engine.setSavingOnFile(true);
    ASSERT_TRUE(platform::pumpUntil([&] { return pressed(form, "ID_SaveOnFile") && engine.currentSamples() > 256; }, e2etest::kGenerous));
    ASSERT_TRUE(platform::pumpUntil([&] { return pressed(form, "ID_ViewTraces"); }, e2etest::kGenerous));
    grabWindow(form, QStringLiteral("lost-link-before-streaming"));
    const QString recording = engine.nameTRC();

    const int siteIndex = form.tools().tool(QStringLiteral("ID_SiteNumber")).index();

    ASSERT_TRUE(simulator_.unplug(0));
    ASSERT_TRUE(waitForLostLinkPicture(form, QStringLiteral("lost-link-streaming")));

    EXPECT_EQ(form.tools().tool(QStringLiteral("ID_SiteNumber")).index(), siteIndex) << "no reading ended";
    EXPECT_FALSE(engine.acquiring());
    EXPECT_FALSE(engine.transmittingToDisplay());
    EXPECT_FALSE(engine.savingOnFile());
    for (const char* key : {"ID_Acquire", "ID_Save", "ID_SaveOnFile", "ID_SaveOnZelvark", "ID_ViewTraces"})
        EXPECT_FALSE(pressed(form, key)) << key;
    EXPECT_FALSE(form.tools().tool(QStringLiteral("ID_Save")).isEnabled());
    EXPECT_TRUE(form.tools().tool(QStringLiteral("ID_Site")).isEnabled()) << "the settings are no longer locked";
    ASSERT_FALSE(recording.trimmed().isEmpty());
    // The file this saving wrote, among those earlier tests may have left.
    const QStringList written = recordings().filter(QFileInfo(recording.trimmed()).fileName());
    ASSERT_EQ(written.size(), 1);
    expectReadable(written.front());
}

TEST_F(LostLinkEndToEndTest, CablePulledDuringADownload)
{
    zvtest::SimMemory memory;
    ASSERT_TRUE(memory.loaded());
    // Site 2: 2,000 sectors of three channels; the fourth block is kept back.
    ASSERT_TRUE(memory.setPartition(0, 2, {64, 2000, 4000, 0, 3}));
    ASSERT_TRUE(memory.setRangeFault(0, ZV_RANGE_HOLD, 3));
    devicewindow::FormPlotter& form = startWithWindow();
    iozelvark::IOZelvark& engine = engineOf(form);
    const QStringList before = recordings();

    form.tools().setPressed(QStringLiteral("ID_Import"), true);
    engine.startDownload(2);
    ASSERT_TRUE(platform::pumpUntil([&] { return memory.rangeState(0).held; }, e2etest::kGenerous));
    grabWindow(form, QStringLiteral("lost-link-before-download"));

    ASSERT_TRUE(simulator_.unplug(0));
    memory.releaseRange(0);
    ASSERT_TRUE(waitForLostLinkPicture(form, QStringLiteral("lost-link-download")));

    EXPECT_FALSE(pressed(form, "ID_Import"));
    EXPECT_EQ(form.tools().tool(QStringLiteral("ID_Import")).caption(), QStringLiteral("Import"));
    EXPECT_FALSE(form.frame().ProgressBarImport().isVisible());
    QStringList files = recordings();
    for (const QString& earlier : before)
        files.removeAll(earlier);
    ASSERT_EQ(files.size(), 1);
    expectReadable(files.front());
}
