/*
 * Checks what form.Snapshot() leaves behind: a last-image bitmap and a dated JPEG on disk, the
 * list of pictures, the log line, the banner and the window itself. The fixture shows a window
 * driven by a fake engine, puts its pictures in a temporary directory and sets the clock by hand,
 * so expected names can be spelt out to the second. A test changes the engine's fields, the window
 * or the clock, takes a picture and compares the results. Two tests queue a zero timer first,
 * which runs while Snapshot processes events and so looks into the middle of a picture.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "iozelvark/control/EngineState.h"
#include "iozelvark/naming/FileNames.h"
#include "manager/devicewindow/pictures/ViewSettingsText.h"
#include "manager/shell/mail/MailPictures.h"
#include "manager/shell/windows/Twips.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QClipboard>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace devicewindowtest {
namespace {

// Sixteen characters, "12/34" and eleven blanks. Log lines are expected to begin with the padded
// key, while file names carry it without the blanks and with a dash for the slash.
const QString kKey = QStringLiteral("12/34").leftJustified(16);

// The time is taken as the machine's local time, and the file names are expected to show that same
// local hour.
std::chrono::system_clock::time_point at(int hour, int minute, int second)
{
    return std::chrono::system_clock::from_time_t(
        QDateTime(QDate(2014, 3, 5), QTime(hour, minute, second)).toSecsSinceEpoch());
}

// A file that cannot be opened reads as empty, so callers check the size or compare the contents.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Goes from the highest byte down, shifting in eight bits at a time: the bytes 80 02 00 00 give 2
// and then 2 * 256 + 128 = 640. The unsigned cast keeps a byte of 0x80 or more from spreading its
// sign over the bits already gathered. Bounds are not checked, so the caller makes sure that the
// field lies within bytes.
std::int32_t littleEndian(const QByteArray& bytes, int at, int size)
{
    std::int32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Caps the size of the files the process writes until lifted or gone; a write past it fails
// with EFBIG instead of raising its signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // The signal's default action ends the process, so it is ignored before the cap goes on.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit keeps its value, so lift() can raise the
        // soft one again without privileges.
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Puts back the limit first and the former handler second. Both stay stored, so the destructor
    // may repeat this after an early call with the same effect.
    void lift() const
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// A shown window keyed "12/34" of the site "Site A" and the part "P", its pictures going below
// a folder of its own, the clock at 05/03/2014 14:02:09.
class WindowSnapshotTest : public EventsFixture {
public:
    WindowSnapshotTest()
    {
        // The base has already bound the window, so these values go straight into the state and
        // the fake's fields, without the padding of setSite(). The blanks around the site are
        // there to be trimmed, as device() expects "Site A".
        state.windowKey = kKey;
        engine.siteText = QStringLiteral("  Site A ");
        engine.partPathText = QStringLiteral("P");
        harness.settings.snapshotPath.folder = root();
        harness.clock.setSystemNow(at(14, 2, 9));
        form.showWindow();
        window().resize(640, 480);
        // Lets pending show and resize events be handled before a test measures or pictures the
        // window.
        platform::pumpOnce();
    }

    QString root() const { return pictures.path() + QStringLiteral("/pictures/"); }
    QString device() const { return root() + QStringLiteral("Site A/P/"); }
    QMdiSubWindow& window() { return form.subWindow(); }
    QStringList jpegs(const QString& folder) const { return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files); }

    QTemporaryDir pictures;
};

TEST_F(WindowSnapshotTest, APictureIsABitmapAndADatedJpegOfTheWindowsSize)
{
    const QSize size = window().size();
    const QString path = form.Snapshot();
    EXPECT_EQ(path, device() + QStringLiteral("Image 05-03-2014 14.02.09.jpg"));
    const QByteArray bitmap = fileBytes(device() + QStringLiteral("12-34lastImage.bmp"));
    // A 14-byte file header and a 40-byte info header come before the pixels. The check is fatal
    // because the reads below use fixed offsets in those headers.
    ASSERT_GT(bitmap.size(), 54);
    EXPECT_TRUE(bitmap.startsWith("BM"));
    EXPECT_EQ(littleEndian(bitmap, 28, 2), 24);
    EXPECT_EQ(littleEndian(bitmap, 18, 4), size.width());
    // A bitmap stored from the top row down has a negative height, so only the magnitude is
    // compared.
    EXPECT_EQ(std::abs(littleEndian(bitmap, 22, 4)), size.height());
    const QByteArray jpeg = fileBytes(path);
    ASSERT_GT(jpeg.size(), 4);
    // A JPEG stream begins with FF D8 and ends with FF D9, so a file cut short would fail the
    // second check.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
    EXPECT_EQ(QImage(path).size(), size);
    EXPECT_EQ(form.getLastImage(), path);
    EXPECT_EQ(form.getAllImages(), path);
}

TEST_F(WindowSnapshotTest, ShortNamingPutsTheKeyedJpegInTheSiteFolder)
{
    // With the flag off the part gives no folder, and the key takes the place of "Image" in the
    // name.
    engine.defaultNameFlag = false;
    const QString site = root() + QStringLiteral("Site A/");
    EXPECT_EQ(form.Snapshot(), site + QStringLiteral("12-34 05-03-2014 14.02.09.jpg"));
    EXPECT_TRUE(QFile::exists(site + QStringLiteral("12-34lastImage.bmp")));
    EXPECT_FALSE(QDir(site + QStringLiteral("P")).exists());
}

TEST_F(WindowSnapshotTest, PicturesOfOneSecondAreNumberedAndTheNumberStartsAgain)
{
    const QString plain = device() + QStringLiteral("Image 05-03-2014 14.02.09");
    const QString p1 = form.Snapshot();
    EXPECT_EQ(p1, plain + QStringLiteral(".jpg"));
    EXPECT_EQ(form.getAllImages(), p1);
    const QString p2 = form.Snapshot();
    EXPECT_EQ(p2, plain + QStringLiteral(" (1).jpg"));
    EXPECT_EQ(form.getAllImages(), p1 + u';' + p2);
    EXPECT_EQ(form.Snapshot(), plain + QStringLiteral(" (2).jpg"));
    // A new second makes the plain name free again: its first picture has no number and leaves the
    // counter at 1, which becomes the " (1)" of the next. Three pictures at 14:02:09 and two at
    // 14:02:10 make the five files.
    harness.clock.setSystemNow(at(14, 2, 10));
    EXPECT_EQ(form.Snapshot(), device() + QStringLiteral("Image 05-03-2014 14.02.10.jpg"));
    EXPECT_EQ(state.pictureCounter, 1);
    EXPECT_EQ(form.Snapshot(), device() + QStringLiteral("Image 05-03-2014 14.02.10 (1).jpg"));
    EXPECT_EQ(jpegs(device()).size(), 5);
}

TEST_F(WindowSnapshotTest, ANumberedNameOnDiskIsPassedOverAndNothingIsOverwritten)
{
    const QString plain = device() + QStringLiteral("Image 05-03-2014 14.02.09");
    ASSERT_TRUE(QDir().mkpath(device()));
    for (const QString& taken : {plain + QStringLiteral(".jpg"), plain + QStringLiteral(" (1).jpg")}) {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // From 1 the next name would be " (1)", which is on disk, so the picture has to move on to "
    // (2)" and leave both files with their text.
    state.pictureCounter = 1;
    EXPECT_EQ(form.Snapshot(), plain + QStringLiteral(" (2).jpg"));
    EXPECT_EQ(fileBytes(plain + QStringLiteral(".jpg")), QByteArray("kept"));
    EXPECT_EQ(fileBytes(plain + QStringLiteral(" (1).jpg")), QByteArray("kept"));
}

TEST_F(WindowSnapshotTest, TheGrabSeesTheStampedCaptionAndTheWindowIsLeftAsItWas)
{
    window().setWindowTitle(QStringLiteral("Station (12/34)"));
    // Lets the last check show that taking a picture does not replace the clipboard's content.
    QGuiApplication::clipboard()->setText(QStringLiteral("the operator's text"));
    const QRect plotterPlace = form.frame().PlotterTraces().geometry();
    const std::int16_t gainTime = form.plotter().TimeGainChange();
    const Qt::WindowStates windowState = window().windowState();
    QString seen;
    // The timer can fire only when events are processed, which here happens inside Snapshot, so
    // the caption is read in the midst of the picture. If it did not run, seen would stay empty
    // and the comparison would fail.
    QTimer::singleShot(0, &form, [&] { seen = window().windowTitle(); });
    ASSERT_FALSE(form.Snapshot().isEmpty());
    EXPECT_EQ(seen, QStringLiteral("Station (12/34) - 05/03/2014 - 14:02:09"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Station (12/34)"));
    EXPECT_EQ(form.frame().PlotterTraces().geometry(), plotterPlace);
    EXPECT_EQ(form.frame().PlotterTraces().y(), 0);
    EXPECT_EQ(form.plotter().TimeGainChange(), gainTime);
    EXPECT_EQ(window().windowState(), windowState);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the operator's text"));
}

TEST_F(WindowSnapshotTest, AFullScreenPicturePrintsTheViewSettingsAboveTheTraces)
{
    state.enableKeys = false;
    // The entry is found by its exact text, leading blank included.
    form.tools().setComboIndex(QStringLiteral("ID_Grid"), tool("ID_Grid").entries().indexOf(QStringLiteral(" 2 div/ch")));
    state.enableKeys = true;
    EXPECT_EQ(devicewindow::ViewSettingsText::scalesLine(form.tools()),
        QStringLiteral(" 1 min. -  1 µm/s /div -  2 div/ch - "));
    press("ID_Rotate", false);
    press("ID_MovingTraces", false);
    EXPECT_EQ(devicewindow::ViewSettingsText::orientationLine(form.tools()),
        QStringLiteral(" Orientation trace: left to right"));
    // ID_MovingTraces is still off, so the change of text comes from ID_Rotate alone.
    press("ID_Rotate", true);
    EXPECT_EQ(devicewindow::ViewSettingsText::orientationLine(form.tools()),
        QStringLiteral(" Orientation trace: bottom to up"));

    // The band above the traces: the window's colour behind dark letters in full screen only.
    const auto band = [this](const QImage& picture) {
        // The picture covers the whole window, so the container's origin is mapped to window
        // coordinates. It is worked out on each call, since the layout differs between the normal
        // view and full screen.
        const QPoint origin = form.frame().PictureWindowTraces().mapTo(&window(), QPoint(0, 0));
        const QColor background = window().palette().color(QPalette::Window);
        // The first count is of pixels in exactly the window's background colour, the second of
        // pixels with a grey value below 80, which the letters provide.
        std::pair<int, int> counts{0, 0};
        // The strip is 400 twips high and 300 pixels wide, less its two lowest rows.
        for (int y = origin.y(); y < origin.y() + shell::twipsToPixels(400) - 2; ++y) {
            for (int x = origin.x(); x < origin.x() + 300; ++x) {
                const QColor c = picture.pixelColor(x, y);
                counts.first += c == background ? 1 : 0;
                counts.second += qGray(c.rgb()) < 80 ? 1 : 0;
            }
        }
        return counts;
    };
    const QImage normal(form.Snapshot());
    // Without full screen no pixel of the strip has the background colour, so no band was put
    // there.
    EXPECT_EQ(band(normal).first, 0);

    form.fullScreen(true);
    platform::pumpOnce();
    const int fullHeight = form.frame().PlotterTraces().height();
    const QImage full(form.Snapshot());
    const auto [light, dark] = band(full);
    // These are lower bounds, because the exact counts depend on how the font is drawn.
    EXPECT_GT(light, 100);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(form.frame().PlotterTraces().y(), 0);
    EXPECT_EQ(form.frame().PlotterTraces().height(), fullHeight);
    // The band lasts no longer than the picture: no child of this name is left, and the traces are
    // back at the top with their former height.
    EXPECT_EQ(form.frame().PictureWindowTraces().findChild<QWidget*>(QStringLiteral("PictureViewSettings")), nullptr);
}

TEST_F(WindowSnapshotTest, AMinimisedWindowIsPicturedAtItsNormalSizeAndStaysMinimised)
{
    const QSize normal = window().size();
    window().showMinimized();
    platform::pumpOnce();
    // If the minimised window were not really smaller, the size checks below would prove nothing.
    ASSERT_LT(window().height(), normal.height());
    const QString path = form.Snapshot();
    EXPECT_EQ(QImage(path).size(), normal);
    EXPECT_TRUE(window().isMinimized());
    const QImage bitmap(device() + QStringLiteral("12-34lastImage.bmp"));
    EXPECT_EQ(bitmap.size(), normal);
}

TEST_F(WindowSnapshotTest, AFolderThatCannotBeMadeWritesNothingAndShowsTheError)
{
    const QString first = form.Snapshot();
    ASSERT_FALSE(first.isEmpty());
    // A plain file stands where a directory is needed, so no folder can be made below it.
    const QString plainFile = pictures.path() + QStringLiteral("/plain");
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    harness.settings.snapshotPath.folder = plainFile + u'/';
    window().setWindowTitle(QStringLiteral("Station"));
    // Drops the log line of the first picture, so the single line expected below belongs to the
    // failure.
    clearRecords();
    harness.clock.setSystemNow(at(14, 3, 0));
    EXPECT_TRUE(form.Snapshot().isEmpty());
    EXPECT_EQ(form.getLastImage(), first);
    EXPECT_EQ(form.getAllImages(), first);
    EXPECT_EQ(bannerText(), QStringLiteral("File error."));
    EXPECT_EQ(form.banner().infoLabelColor, static_cast<std::uint32_t>(harness.boundConfig().block3.display.errorColour));
    EXPECT_EQ(form.banner().infoLabelSeconds, 5);
    ASSERT_EQ(harness.log.lines.size(), 1);
    EXPECT_TRUE(harness.log.lines[0].contains(plainFile));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Station"));
    EXPECT_EQ(form.frame().PlotterTraces().y(), 0);

    harness.settings.snapshotPath.folder = root();
    // The failed attempt uses up no number: the retry in the same second gets the plain name.
    // Together with the first picture that makes two files.
    EXPECT_EQ(form.Snapshot(), device() + QStringLiteral("Image 05-03-2014 14.03.00.jpg"));
    EXPECT_EQ(jpegs(device()).size(), 2);
}

TEST_F(WindowSnapshotTest, ABlankSiteIsTheRecordingsFolderABlankPartNamesNoneAndTheLogNamesThePicture)
{
    struct Case {
        const char* site;
        const char* part;
        bool folderPerDevice;
        const char* folder;
        const char* prefix;
    };
    // A blank site becomes "_", a blank part adds no folder and a slash inside a site becomes a
    // dash. The fourth row uses short naming, so its part is left out and the key leads the name.
    const Case cases[] = {
        {"  Site A ", "", true, "Site A/", "Image "},
        {"   ", "P", true, "_/P/", "Image "},
        {"", "", true, "_/", "Image "},
        {" ", "P", false, "_/", "12-34 "},
        {"Lab/2", "P", true, "Lab-2/P/", "Image "},
    };
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + "|" + c.part);
        engine.siteText = QString::fromLatin1(c.site);
        engine.partPathText = QString::fromLatin1(c.part);
        engine.defaultNameFlag = c.folderPerDevice;
        // Each case gets a second of its own, which keeps numbers out of the names: the third
        // expects "_/Image 05-03-2014 15.00.03.jpg".
        harness.clock.setSystemNow(at(15, 0, ++second));
        clearRecords();
        const QString expected = root() + QString::fromLatin1(c.folder) + QString::fromLatin1(c.prefix)
            + QStringLiteral("05-03-2014 15.00.%1.jpg").arg(second, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(form.Snapshot(), expected);
        EXPECT_TRUE(QFile::exists(expected));
        EXPECT_EQ(harness.log.lines, QStringList{kKey + QStringLiteral("picture written: ") + expected});
    }
    // Skipping a blank site would put "P" directly below the root, and treating a blank part like
    // a blank site would make a "_" folder in "Site A".
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("P")));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("Site A/_")));
}

// The engine names the recording's folders below the same root as the pictures'.
TEST_F(WindowSnapshotTest, ThePicturesOfARecordingLieBesideItsTraceFile)
{
    const char* const sites[] = {"", "   ", "Quarry", " Lab/2 ", "Pier:3"};
    int second = 0;
    for (const char* site : sites) {
        SCOPED_TRACE(site);
        // The trace path comes from the engine's own naming code rather than from a literal, so a
        // change of its folder rules that the pictures do not follow fails here.
        iozelvark::EngineState recording;
        recording.defaultName = true;
        recording.instrument.serialNumber = "SIM00001";
        shared::NameData& names = recording.instrument.nameData;
        names.site = shared::NameData::makeText(site);
        names.alias = shared::NameData::makeText("Bridge");
        names.group = shared::NameData::makeText("001 1");
        names.code = shared::NameData::makeText("05-03-2014 15.00.00");
        recording.fileNames.setPathFile(root());
        const QString trace = recording.fileNames.buildFilePath(iozelvark::FileNames::kTraceFile,
            iozelvark::FileNames::field(names.site), "Traces", iozelvark::FileNames::field(names.code));
        ASSERT_FALSE(trace.isEmpty());

        engine.siteText = QString::fromLatin1(site);
        // The part path is the one the naming object gives, but the site goes in raw, so the
        // window's own treatment of blanks, "/" and ":" is what gets compared.
        engine.partPathText = recording.fileNames.partPath();
        engine.defaultNameFlag = true;
        harness.clock.setSystemNow(at(15, 1, ++second));
        const QString picture = form.Snapshot();
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_EQ(QFileInfo(picture).path(), QFileInfo(trace).path());
        EXPECT_TRUE(QFile::exists(QFileInfo(trace).path() + QStringLiteral("/12-34lastImage.bmp")));
    }
}

// The pictures go to the alarm e-mails in a ";"-separated list: a site, an alias or a serial
// holding ";" must not split a picture's path there, or the picture would be neither attached nor
// removed once sent.
TEST_F(WindowSnapshotTest, ASeparatorInTheNamesLeavesEachPictureOneEntryOfTheMailList)
{
    engine.siteText = QStringLiteral("North;East");
    engine.partPathText = QStringLiteral("Bridge;1 (SIM;01)");
    state.windowKey = QStringLiteral("SIM;01").leftJustified(16);
    harness.settings.snapshotPath.folder = root();
    // Both namings are tried because they put different names into the path: the site and the part
    // in one, the site and the key in the other. The semicolons are expected as commas.
    for (const bool folderPerDevice : {true, false}) {
        engine.defaultNameFlag = folderPerDevice;
        harness.clock.setSystemNow(at(16, 0, folderPerDevice ? 1 : 2));
        ASSERT_FALSE(form.Snapshot().isEmpty());
    }
    const QString list = form.getAllImages();
    const QStringList entries = list.split(u';');
    ASSERT_EQ(entries.size(), 2) << list.toStdString();
    EXPECT_EQ(entries[0], root() + QStringLiteral("North,East/Bridge,1 (SIM,01)/Image 05-03-2014 16.00.01.jpg"));
    EXPECT_EQ(entries[1], root() + QStringLiteral("North,East/SIM,01 05-03-2014 16.00.02.jpg"));
    for (const QString& picture : entries)
        EXPECT_TRUE(QFile::exists(picture)) << picture.toStdString();

    clearRecords();
    // Works from the same list text, so an entry split in the wrong place would leave its file
    // behind.
    shell::MailPictures::removeSent(list, root(), harness.log);
    for (const QString& picture : entries)
        EXPECT_FALSE(QFile::exists(picture)) << picture.toStdString();
    EXPECT_TRUE(harness.log.lines.isEmpty()) << harness.log.lines.join(u'\n').toStdString();
}

TEST_F(WindowSnapshotTest, AWriteThatFailsIsReportedWithItsReason)
{
    // Files may grow no further than a few bytes: every write of a picture fails as on a full disk.
    const FileSizeLimit limit(64);
    EXPECT_TRUE(form.Snapshot().isEmpty());
    // The cap holds for all files the process writes, so it comes off before the remaining checks
    // report anything.
    limit.lift();
    ASSERT_EQ(harness.log.lines.size(), 1);
    const QString line = harness.log.lines[0];
    EXPECT_TRUE(line.startsWith(kKey + QStringLiteral("picture not written: ") + device())) << line.toStdString();
    // The log has to give the system's reason for the failed write, and the next check makes sure
    // the failure is not put down to encoding.
    EXPECT_TRUE(line.contains(QString::fromLocal8Bit(std::strerror(EFBIG)), Qt::CaseInsensitive)) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("encoded"))) << line.toStdString();
    EXPECT_EQ(bannerText(), QStringLiteral("File error."));
    // No shortened JPEG may stay in the folder.
    EXPECT_TRUE(jpegs(device()).isEmpty());
}

TEST_F(WindowSnapshotTest, APictureAskedForDuringAPictureIsNotTaken)
{
    // Starts with a text so that a timer that never ran is told apart from a refused picture,
    // which returns an empty string.
    QString inner = QStringLiteral("not run");
    // Fires while the outer Snapshot processes events, so this call is nested in it. The refused
    // call must add neither a file nor a list entry.
    QTimer::singleShot(0, &form, [&] { inner = form.Snapshot(); });
    const QString outer = form.Snapshot();
    EXPECT_TRUE(inner.isEmpty());
    EXPECT_FALSE(outer.isEmpty());
    EXPECT_EQ(jpegs(device()), QStringList{QStringLiteral("Image 05-03-2014 14.02.09.jpg")});
    EXPECT_EQ(form.getAllImages(), outer);
}

}  // namespace
}  // namespace devicewindowtest
