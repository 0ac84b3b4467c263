// Saving the rows: the order of the engine calls, the configuration mirror, the alarm pane and
// the saves to every module or every idle window.

#include "tests/manager/alarms/thresholds/ThresholdHarness.h"

#include "manager/alarms/thresholds/ThresholdUnits.h"
#include "manager/shell/settings/DeviceConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using thresholdtest::ThresholdHarness;

class ThresholdSaveTest : public ::testing::Test {
protected:
    // The engine calls that write thresholds, in order.
    QStringList writes() const
    {
        // The log also holds calls that write no thresholds, such as readThreshold; they are
        // dropped, so a comparison covers the writes and their order alone.
        QStringList kept;
        for (const QString& call : h.shell.windowCalls) {
            if (call.startsWith(QStringLiteral("setAlarm")) || call.startsWith(QStringLiteral("saveThreshold")))
                kept.append(call);
        }
        return kept;
    }
    static QStringList rowWrites(int module, int row, bool on, int mode, int count, int level)
    {
        // Rows count from 1 and engine channels from 0: row 2 of module 1, on, with mode 1, count
        // 5 and level 32000, gives setAlarmActiveChannel(1, 1, 1) first and setAlarmLevel(1, 1,
        // 32000) last.
        const int c = row - 1;
        return {QStringLiteral("setAlarmActiveChannel(%1, %2, %3)").arg(module).arg(c).arg(on ? 1 : 0),
            QStringLiteral("setAlarmMode(%1, %2, %3)").arg(module).arg(c).arg(mode),
            QStringLiteral("setAlarmCount(%1, %2, %3)").arg(module).arg(c).arg(count),
            QStringLiteral("setAlarmLevel(%1, %2, %3)").arg(module).arg(c).arg(level)};
    }
    ThresholdHarness h;
};

TEST_F(ThresholdSaveTest, SelectionSaveSendsEveryRowInOrderAndMirrorsItInTheConfiguration)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    // The key is module and channel, the value on, mode, count and level, so these two lines seed
    // rows 1 and 3.
    window.engine.thresholds[{1, 0}] = {false, 0, 7, 100};
    window.engine.thresholds[{1, 2}] = {false, 1, 9, 300};
    // The seeds must be read into the rows before the edits, since a save sends what the rows
    // hold.
    h.dialog.readSoglie(0, 1);
    h.tick(2);
    h.tick(5);
    h.tick(0);
    h.rows().CheckSumCont[0]->setChecked(true);
    h.rows().SliderCount[0]->setValue(251);
    h.type(0, QStringLiteral("10"));
    h.shell.windowCalls.clear();
    QTest::mouseClick(&h.rows().CommandSave, Qt::LeftButton);

    EXPECT_EQ(h.rows().TextValue[2]->text(), QStringLiteral("1.165"));
    EXPECT_EQ(h.rows().TextValue[5]->text(), QStringLiteral("10"));
    QStringList expected;
    // Rows 1 and 3 send back the seeded 100 and 300, which two shown decimals could not give
    // again: level 100 shows as 0.00. The level therefore has to travel beside the text. Rows 2
    // and 5 take the typed 10 under their own limits, and rows 4 and 6, never seeded, send level 0
    // and count 1.
    const int levels[] = {100, 32000, 300, 0, 7031, 0};
    for (int row = 1; row <= 6; ++row) {
        const bool on = row == 2 || row == 5;
        const int mode = on ? 1 : (row == 3 ? 1 : 0);
        const int count = on ? 5 : (row == 1 ? 7 : row == 3 ? 9 : 1);
        expected += rowWrites(1, row, on, mode, count, levels[row - 1]);
    }
    expected.append(QStringLiteral("saveThreshold(1)"));
    EXPECT_EQ(writes(), expected);
    EXPECT_EQ(h.shell.fleet.journal.filter(QStringLiteral("updateAlarmMaskAll")), QStringList{"updateAlarmMaskAll(1)"});

    const QByteArray file = h.savedConfig(0);
    ASSERT_GT(file.size(), static_cast<qsizetype>(sizeof(shell::DeviceConfigBlock3)));
    // The block stands at the end of the file, so its start is counted back from the file's size.
    const qsizetype block3 = file.size() - static_cast<qsizetype>(sizeof(shell::DeviceConfigBlock3));
    // Offsets count from the start of the block. Channel entries are 20 bytes apart from 4668 on,
    // so 4668 + 20 is row 2 and 4668 + 80 is row 5.
    const struct {
        int offset;
        const char* hex;
    } fields[] = {{4656, "ffff"}, {4658, "12000000"}, {4666, "0200"}, {4668 + 20 + 2, "ffff"}, {4668 + 20 + 4, "0100"},
        {4668 + 20 + 6, "0100"}, {4668 + 20 + 8, "05000000"}, {4668 + 20 + 12, "007d0000"}, {4668 + 20 + 16, "eab2983a"},
        {4668 + 80 + 12, "771b0000"}, {4668 + 2, "0000"}};
    for (const auto& field : fields) {
        const QByteArray expectedBytes = QByteArray::fromHex(field.hex);
        EXPECT_EQ(file.mid(block3 + field.offset, expectedBytes.size()).toHex(), expectedBytes.toHex()) << field.offset;
    }
}

TEST_F(ThresholdSaveTest, ARefusedThresholdSavesNothingUntilItIsANumber)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    for (std::int16_t c = 0; c < 6; ++c)
        window.engine.thresholds[{1, c}] = {false, 0, 3, 100};
    h.dialog.readSoglie(0, 1);
    h.tick(1);
    h.type(1, QStringLiteral("1e-1"));
    h.shell.windowCalls.clear();
    QTest::mouseClick(&h.rows().CommandSave, Qt::LeftButton);
    // One refused row holds back the whole save: the five other rows, with valid levels, are not
    // written and no mask is updated.
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(h.shell.fleet.journal.filter(QStringLiteral("updateAlarmMaskAll")).isEmpty());

    h.type(1, QStringLiteral("0,1"));
    QTest::mouseClick(&h.rows().CommandSave, Qt::LeftButton);
    // 0.1 mm/s at about 27468 levels to the mm/s is 2746.8, cut to 2746.
    QStringList expected = rowWrites(1, 1, true, 0, 3, 2746);
    for (int row = 2; row <= 6; ++row)
        expected += rowWrites(1, row, false, 0, 3, 100);
    expected.append(QStringLiteral("saveThreshold(1)"));
    EXPECT_EQ(writes(), expected);
    // The configuration keeps the typed threshold in m/s.
    const QByteArray file = h.savedConfig(0);
    const qsizetype block3 = file.size() - static_cast<qsizetype>(sizeof(shell::DeviceConfigBlock3));
    float kept = 0;
    // The bytes are copied because a float at this offset need not be aligned. The typed 0.1 mm/s
    // is 0.0001 m/s.
    std::memcpy(&kept, file.constData() + block3 + 4668 + 16, sizeof kept);
    EXPECT_FLOAT_EQ(kept, 0.0001F);
}

TEST_F(ThresholdSaveTest, ACountTheInstrumentNeverKeptReadsAndSavesAsOne)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    window.engine.thresholds[{1, 1}] = {true, 0, 0, 100};
    h.dialog.readSoglie(0, 1);
    EXPECT_EQ(h.rows().LabelCount[2]->text(), QStringLiteral("1"));
    // A count of 1 stands at slider position 255, so both the label and the slider must have taken
    // the corrected count.
    EXPECT_EQ(thresholds::ThresholdUnits::countOfSlider(h.rows().SliderCount[2]->value()), 1);
    h.shell.windowCalls.clear();
    h.form().saveSoglie(0, 1);
    EXPECT_TRUE(writes().contains(QStringLiteral("setAlarmCount(1, 1, 1)")));
}

TEST_F(ThresholdSaveTest, WithoutSamplingRateOnlyTheUpChannelsAreReadAndSaved)
{
    shelltest::FakeDeviceWindow& window = h.openInstrument(0);
    window.engine.rate = 0;
    for (std::int16_t c = 0; c < 6; ++c)
        window.engine.thresholds[{1, c}] = {true, 0, 3, 10000};
    // A word no reading produces, so a row that still shows it was not read. It does not stop the
    // save below either, though it is no number.
    for (int row = 1; row <= 6; ++row)
        h.rows().TextValue[row]->setText(QStringLiteral("kept"));
    h.dialog.readSoglie(0, 1);
    for (int row = 1; row <= 6; ++row) {
        const bool up = row == 3 || row == 6;
        EXPECT_EQ(h.rows().TextValue[row]->text(), up ? QString::fromLatin1(row == 3 ? "0.36" : "14.22") : QStringLiteral("kept")) << row;
        EXPECT_EQ(h.rows().CheckChannel[row]->isChecked(), up) << row;
    }
    h.shell.windowCalls.clear();
    h.form().saveSoglie(0, 1);
    // Level 10000 is sent back unchanged; worked out again from the shown 0.36 it would be about
    // 9888.
    QStringList expected = rowWrites(1, 3, true, 0, 3, 10000) + rowWrites(1, 6, true, 0, 3, 10000);
    expected.append(QStringLiteral("saveThreshold(1)"));
    EXPECT_EQ(writes(), expected);
}

}  // namespace
