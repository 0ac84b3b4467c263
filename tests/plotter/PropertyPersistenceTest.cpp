/*
 * Checks how a PlotterCore saves its properties to a PropertyBag and loads them back. Saving
 * writes a fixed sequence of names, each with its own value type. Loading takes what the bag holds
 * without the setters' range checks and gives absent properties their defaults, except the extent,
 * which then stays as it is.
 */
#include "plotter/core/PlotterCore.h"
#include "plotter/core/PropertyBag.h"

#include <gtest/gtest.h>

#include <QMetaType>

namespace plotter {
namespace {

// Listed in the order of saving, after the six general names. The test compares the complete list,
// so a newly saved property has to be entered here at the position where it is written.
const QStringList kCustomNames = {
    "GainType",      "Vertical",         "Panning",          "TimeGainChange",
    "TraceAutoPosition", "ShowTraceLabels", "TraceLabelPosition", "TraceOverLabel",
    "BackColor",     "GridDivisionX",    "GridDivisionY",    "SubGridDivisionX",
    "SubGridDivisionY", "GridColor",     "SubGridColor",     "GridVisible",
    "GridStyle",     "SubGridStyle"};

// Six properties are moved off their defaults first, which shows that loading an empty bag resets
// them rather than leaving them alone. The others are expected to read their defaults as well.
TEST(PlotterPersistence, EmptyBagLoadsTheDefaults) {
    PlotterCore core;
    core.setBackColor(0x123456);
    core.setGridDivisionX(3);
    core.setVertical(true);
    core.setTimeGainChange(7);
    core.setTraceAutoPosition(false);
    core.setGridVisible(false);
    core.loadProperties(PropertyBag());

    EXPECT_EQ(core.BackColor(), 0xD0FFFFu);
    EXPECT_EQ(core.GridDivisionX(), 10);
    EXPECT_EQ(core.GridDivisionY(), 1);
    EXPECT_EQ(core.SubGridDivisionX(), 5);
    EXPECT_EQ(core.SubGridDivisionY(), 1);
    EXPECT_EQ(core.GridColor(), 0x808080u);
    EXPECT_EQ(core.SubGridColor(), 0xA0A0A0u);
    EXPECT_TRUE(core.GridVisible());
    EXPECT_EQ(core.GridStyle(), PlotterEnums::DOT);
    EXPECT_EQ(core.SubGridStyle(), PlotterEnums::DOT);
    EXPECT_EQ(core.TimeGainChange(), 500);
    EXPECT_TRUE(core.TraceAutoPosition());
    EXPECT_EQ(core.GainType(), PlotterEnums::ABSOLUTE);
    EXPECT_FALSE(core.Vertical());
    EXPECT_FALSE(core.Panning());
    EXPECT_FALSE(core.ShowTraceLabels());
    EXPECT_EQ(core.TraceLabelPosition(), PlotterEnums::PAGE_BEGIN);
    EXPECT_FALSE(core.TraceOverLabel());
}

// These values would raise an error if put through the setters, and GridDivisionX would be clamped
// to 1. A load keeps them as they are, so code that uses a loaded property cannot rely on the
// setters' ranges.
TEST(PlotterPersistence, LoadStoresOutOfRangeValuesUncheckedAndDefaultsTheMissing) {
    PlotterCore core;
    PropertyBag bag;
    bag.write("GridDivisionX", QVariant::fromValue<int16_t>(0));
    bag.write("GridStyle", QVariant::fromValue<int16_t>(9));
    bag.write("TimeGainChange", QVariant::fromValue<int32_t>(-5));
    ASSERT_NO_THROW(core.loadProperties(bag));
    EXPECT_EQ(core.GridDivisionX(), 0);
    EXPECT_EQ(core.GridStyle(), 9);
    EXPECT_EQ(core.TimeGainChange(), -5);
    // The stored time stays -5, but the duration derived from it is held at zero.
    EXPECT_EQ(core.animationDurationMs(), 0);
    EXPECT_EQ(core.GridDivisionY(), 1) << "missing names take their defaults";
    EXPECT_FALSE(core.isModified()) << "a load runs no notification";
}

TEST(PlotterPersistence, SaveWritesTheNamesInOrderWithTheirKinds) {
    const PlotterCore core;
    PropertyBag bag;
    core.saveProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({"_Version", "_ExtentX", "_ExtentY", "Font", "BorderStyle",
                                        "Appearance"}) +
                               kCustomNames);
    EXPECT_EQ(*bag.read("_Version"), QVariant::fromValue<uint32_t>(0x00010000));
    // The exact integer width is part of the saved form: GainType is a 16-bit value,
    // TimeGainChange a signed 32-bit one and colours are unsigned 32-bit.
    EXPECT_EQ(bag.read("_ExtentX")->metaType(), QMetaType::fromType<int32_t>());
    EXPECT_EQ(bag.read("GainType")->metaType(), QMetaType::fromType<int16_t>());
    EXPECT_EQ(bag.read("Vertical")->metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(bag.read("TimeGainChange")->metaType(), QMetaType::fromType<int32_t>());
    EXPECT_EQ(bag.read("BackColor")->metaType(), QMetaType::fromType<uint32_t>());
    EXPECT_EQ(bag.read("Font")->metaType(), QMetaType::fromType<QFont>());
}

// Values are chosen away from the defaults, such as 7 for GridDivisionX instead of 10, so a
// property that is skipped on loading comes back different in the second save.
TEST(PlotterPersistence, SaveThenLoadRoundTripsEveryValue) {
    PlotterCore source;
    source.setGainType(PlotterEnums::RELATIVE);
    source.setVertical(true);
    source.setPanning(true);
    source.setTimeGainChange(1234);
    source.setTraceAutoPosition(false);
    source.setShowTraceLabels(true);
    source.setTraceLabelPosition(PlotterEnums::PAGE_END);
    source.setTraceOverLabel(true);
    source.setBackColor(0x010203);
    source.setGridDivisionX(7);
    source.setGridDivisionY(8);
    source.setSubGridDivisionX(2);
    source.setSubGridDivisionY(3);
    source.setGridColor(0x0A0B0C);
    source.setSubGridColor(0x0D0E0F);
    source.setGridVisible(false);
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(13);
    source.setFont(font);
    source.setBorderStyle(1);
    source.setAppearance(PlotterEnums::_3D);
    PropertyBag withStyles;
    withStyles.write("GridStyle", QVariant::fromValue<int16_t>(PlotterEnums::DASHDOT));
    withStyles.write("SubGridStyle", QVariant::fromValue<int16_t>(PlotterEnums::CIRCLE));

    PropertyBag saved;
    source.saveProperties(saved);
    // The source core still has its default styles; these writes replace them in the bag, so the
    // load has to pick up DASHDOT and CIRCLE.
    saved.write("GridStyle", *withStyles.read("GridStyle"));
    saved.write("SubGridStyle", *withStyles.read("SubGridStyle"));
    PlotterCore loaded;
    loaded.loadProperties(saved);
    PropertyBag resaved;
    loaded.saveProperties(resaved);

    // Goes through every saved name, so the version, extent, font and border entries are compared
    // along with the plotter's own.
    for (const QString& name : saved.names()) {
        EXPECT_EQ(*resaved.read(name), *saved.read(name)) << name.toStdString();
    }
    // The loop only compares two bags with each other. These reads hold the loaded core against
    // the original inputs, which would reveal a value already lost in the first save.
    EXPECT_EQ(loaded.Font(), font);
    EXPECT_EQ(loaded.GridStyle(), PlotterEnums::DASHDOT);
    EXPECT_EQ(loaded.SubGridStyle(), PlotterEnums::CIRCLE);
    EXPECT_EQ(loaded.BackColor(), 0x010203u);
    EXPECT_TRUE(loaded.Panning());
}

// The extent is kept in HIMETRIC, 2540 to the inch at 96 pixels per inch; the loaded one is the
// control's size until it is laid out.
TEST(PlotterPersistence, VersionAndExtentAreWrittenAndRead) {
    PlotterCore source;
    source.onDraw(QRect(0, 0, 300, 200));
    PropertyBag saved;
    source.saveProperties(saved);
    // 300 * 2540 / 96 = 7937.5 is rounded to 7938, and 200 * 2540 / 96 = 5291.67 to 5292. On the
    // way back 7938 * 96 / 2540 = 300.02 and 5292 * 96 / 2540 = 200.01, which give 300 and 200
    // again.
    EXPECT_EQ(*saved.read("_ExtentX"), QVariant::fromValue<int32_t>(7938));
    EXPECT_EQ(*saved.read("_ExtentY"), QVariant::fromValue<int32_t>(5292));

    PlotterCore loaded;
    // Neither loaded nor drawn yet, so the extent is the invalid default QSize.
    EXPECT_EQ(loaded.extent(), QSize());
    loaded.loadProperties(saved);
    EXPECT_EQ(loaded.extent(), QSize(300, 200));
    EXPECT_EQ(loaded.loadedVersion(), 0x00010000u);
    loaded.onDraw(QRect(0, 0, 120, 80));
    EXPECT_EQ(loaded.extent(), QSize(120, 80));

    // The version is kept as read, even when it differs from the one that saving writes.
    PropertyBag older;
    older.write("_Version", QVariant::fromValue<uint32_t>(0x00000001));
    loaded.loadProperties(older);
    EXPECT_EQ(loaded.loadedVersion(), 0x00000001u);
    EXPECT_EQ(loaded.extent(), QSize(120, 80)) << "no extent loaded: the control keeps its size";
}

}  // namespace
}  // namespace plotter
