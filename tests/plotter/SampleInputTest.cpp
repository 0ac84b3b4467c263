/*
 * Adds traces to the control, feeds them samples through its different entry points, and checks
 * what ends up in each trace's ring, what is refused and under which error text. Helpers build a
 * laid-out control and read a ring back in age order; a test then acts on the control and compares
 * stored samples, raised errors or repainted rectangles. Allocation failures are injected by a
 * subclass of the control that hands its failure mode to a subclass of the trace. Refusal tests
 * also look at the rings or lists afterwards, because a refused call must leave them as they were.
 */
#include "PlotterTestSupport.h"

#include "plotter/dispatch/PlotterDispatch.h"
#include "plotter/objects/traces/Trace.h"
#include "plotter/objects/labels/TraceLabel.h"
#include "plotter/raster/RasterOps.h"

#include "platform/variant/SafeArrayRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

namespace plotter {
namespace {

using platform::SafeArray;
using platform::SafeArrayRef;
using Invoke = PlotterDispatch::Invoke;

// Builds the complete two-line description, so the tests compare the whole string: a changed
// method name, line break or final full stop fails them as surely as a changed message.
QString methodText(const QString& method, const QString& text) {
    return "Source: class [Plotter], method [" + method + "].\nError: " + text + ".";
}

// The samples a trace holds, oldest first.
std::vector<float> stored(const PlotterCore& core, size_t index) {
    // The write position is one past the newest sample, so the oldest lies fill() places behind
    // it. Adding the capacity before the modulo keeps the index from going negative: with capacity
    // 5, fill 2 and write position 1, the samples are read from places 4 and 0.
    const Trace::Queue& queue = core.traces().at(index)->queue();
    std::vector<float> samples;
    const auto& ring = queue.buffer();
    const int32_t c = queue.capacity();
    for (int32_t i = 0; i < queue.fill(); ++i) {
        samples.push_back(ring[static_cast<size_t>((queue.writePos() - queue.fill() + i + c) % c)]);
    }
    return samples;
}

// The size matters to the tests that use this: 300 by 200 gives pixel rows 0 to 199, the 199 that
// baseline pixels are computed from. With the default page of 100 samples a ring has room for 101.
std::unique_ptr<PlotterCore> coreWithTraces(int count, int32_t samplesForPage = 100) {
    auto core = test::composedCore(QSize(300, 200));
    for (int i = 0; i < count; ++i) {
        core->AddTrace(samplesForPage);
    }
    return core;
}

// The last case breaks both rules at once, a page of 1 sample on a control that already has 256
// traces, and must report the page size: the range is checked before the count. A refused call
// must also leave the number of traces alone.
TEST(AddTrace, ChecksRangeThenCount) {
    const struct {
        int32_t samplesForPage;
        int existing;
        uint32_t code;
        QString text;
    } cases[] = {
        {1, 0, 0x800A0005, "samples for page insufficient; minimum value is 2"},
        {-5, 0, 0x800A0005, "samples for page insufficient; minimum value is 2"},
        {500001, 0, 0x800A0005, "too many samples for page; maximum value is 500000"},
        {10, 256, 0x800A0006, "too many traces; maximum value is 256"},
        {1, 256, 0x800A0005, "samples for page insufficient; minimum value is 2"},
    };
    for (const auto& c : cases) {
        PlotterCore core;
        for (int i = 0; i < c.existing; ++i) {
            // AddTrace returns the index of the new trace, which equals the number of traces there
            // were before it.
            ASSERT_EQ(core.AddTrace(2), i);
        }
        const auto error = test::raisedBy([&] { core.AddTrace(c.samplesForPage); });
        ASSERT_TRUE(error) << c.samplesForPage;
        EXPECT_EQ(error->code(), c.code) << c.samplesForPage;
        EXPECT_EQ(error->description(), methodText("AddTrace", c.text));
        EXPECT_EQ(core.NumTraces(), c.existing);
    }
    PlotterCore core;
    EXPECT_EQ(core.AddTrace(2), 0);
    EXPECT_EQ(core.AddTrace(500000), 1);
    // The ring has one place more than the page has samples, here 500001 for 500000; other tests
    // rely on that extra place when they fill a ring.
    EXPECT_EQ(core.traces()[1]->queue().capacity(), 500001);
    EXPECT_EQ(core.traceLabels().size(), 2u);
}

// With n traces, trace i gets the baseline 1 - (i + 0.5) / n, the middle of its equal share
// counted from the top: for four traces 0.875, 0.625, 0.375 and 0.125. A hidden trace keeps its
// share, so both rounds of the loop expect the same numbers.
TEST(AddTrace, SpreadsBaselinesOverAllTracesHiddenOnesIncluded) {
    for (const bool hideFirst : {false, true}) {
        auto core = coreWithTraces(2);
        if (hideFirst) {
            core->traces()[0]->hide();
        }
        core->AddTrace(100);
        core->AddTrace(100);
        const double expected[] = {0.875, 0.625, 0.375, 0.125};
        for (size_t i = 0; i < 4; ++i) {
            const Trace& trace = *core->traces()[i];
            EXPECT_DOUBLE_EQ(trace.baselinePosition(), expected[i]) << i << hideFirst;
            // A baseline of 1 is the top row and 0 the bottom one, so 0.875 lands at 199 * 0.125 =
            // 24.875. The pixel stays fractional here and is rounded just for the label.
            EXPECT_DOUBLE_EQ(trace.baselinePixel(), 199.0 * (1.0 - expected[i])) << "laid out";
            EXPECT_EQ(core->traceLabels()[i]->getPositionY(), raster::toPixel(trace.baselinePixel()));
            EXPECT_EQ(core->traceLabels()[i]->getPositionX(), 5);
        }
    }
}

// The first trace is added while auto position is still on and so sits at 0.5, the middle of a
// single share. It must keep that value when the second one arrives, which shows that the existing
// traces are not spread again.
TEST(AddTrace, WithoutAutoPositionNewTracesStayAtTheBottomAndNothingIsDrawn) {
    auto core = coreWithTraces(1);
    core->setTraceAutoPosition(false);
    const QImage before = core->frontBuffer().copy();
    const auto invalidated = test::recordInvalidations(*core);
    core->AddTrace(100);
    EXPECT_DOUBLE_EQ(core->traces()[0]->baselinePosition(), 0.5);
    EXPECT_DOUBLE_EQ(core->traces()[1]->baselinePosition(), 0.0);
    EXPECT_EQ(core->frontBuffer(), before);
    EXPECT_TRUE(invalidated->empty());
}

// A control whose next trace fails in the way the test asks for.
class FailingCore : public PlotterCore {
public:
    // Ring and Points both fail inside the trace's storage, before and after its base allocation;
    // Trace and Label fail in the control's own factory methods.
    enum class Failure { None, Trace, Ring, Points, Label };
    Failure failure = Failure::None;

protected:
    std::shared_ptr<Trace> createTrace(int16_t index) override;
    std::shared_ptr<TraceLabel> createTraceLabel(int16_t index) override {
        if (failure == Failure::Label) {
            throw std::bad_alloc();
        }
        return PlotterCore::createTraceLabel(index);
    }
};

class FailingTrace : public Trace {
public:
    // The failure mode is copied when the trace is made, so changing the control's mode later does
    // not affect traces it already has.
    FailingTrace(PlotterCore* owner, int16_t index, FailingCore::Failure failure)
        : Trace(owner, index), failure_(failure) {}

protected:
    // The ring fails first, or the points fail once the ring is made.
    void allocateStorage(int32_t capacity) override {
        // For Points the real allocation runs first and the throw follows, so the trace is dropped
        // with storage already in it. The remaining modes, Label among them, fall through to the
        // normal allocation below.
        if (failure_ == FailingCore::Failure::Points) {
            Trace::allocateStorage(capacity);
        }
        if (failure_ == FailingCore::Failure::Ring || failure_ == FailingCore::Failure::Points) {
            throw std::bad_alloc();
        }
        Trace::allocateStorage(capacity);
    }

private:
    FailingCore::Failure failure_;
};

// Defined after FailingTrace because make_shared needs the complete type, while FailingTrace
// itself needs the enum from FailingCore.
std::shared_ptr<Trace> FailingCore::createTrace(int16_t index) {
    if (failure == Failure::Trace) {
        throw std::bad_alloc();
    }
    return std::make_shared<FailingTrace>(this, index, failure);
}

// Each mode starts with two good traces, fails on the third, then retries. The retry must return
// index 2, so the failed attempt may leave neither a trace nor a label behind; a label without its
// trace would put the two lists out of step.
TEST(AddTrace, AllocationFailureRaisesOutOfMemoryAndKeepsTheLists) {
    using Failure = FailingCore::Failure;
    for (const Failure failure : {Failure::Trace, Failure::Ring, Failure::Points, Failure::Label}) {
        FailingCore core;
        core.AddTrace(10);
        core.AddTrace(10);
        core.failure = failure;
        const auto error = test::raisedBy([&] { core.AddTrace(10); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), 0x800A0007u);
        // Out of memory carries the source line alone, without the "Error:" line that methodText
        // would add.
        EXPECT_EQ(error->description(), "Source: class [Plotter], method [AddTrace].");
        EXPECT_EQ(core.NumTraces(), 2);
        EXPECT_EQ(core.traces().size(), 2u);
        EXPECT_EQ(core.traceLabels().size(), 2u);
        core.failure = Failure::None;
        EXPECT_EQ(core.AddTrace(10), 2);
    }
}

// A page of 4 gives a ring of 5. The first five samples fit and the call returns true; the seven
// that follow return false, yet they are not refused: the ring ends up with the newest five, 3 to
// 7.
TEST(AddSamples, ChecksInOrderAndKeepsTheLastRingFull) {
    auto core = coreWithTraces(1, 4);
    const std::vector<float> seven = {1, 2, 3, 4, 5, 6, 7};
    const struct {
        std::function<bool()> call;
        QString error;
    } cases[] = {
        {[&] { return core->AddSamples(9, nullptr, 0); }, "invalid (NULL) parameter pSamples"},
        {[&] { return core->AddSamples(-1, seven.data(), 3); }, "invalid parameter traceIndex"},
        {[&] { return core->AddSamples(1, seven.data(), 3); }, "invalid parameter traceIndex"},
        {[&] { return core->AddSamples(0, seven.data(), 0); }, "numSamples must be greater than 0"},
        {[&] { return core->AddSamples(0, std::span<const float>()); },
         "invalid (NULL) parameter pSamples"},
    };
    for (const auto& c : cases) {
        const auto error = test::raisedBy([&] { c.call(); });
        ASSERT_TRUE(error) << c.error.toStdString();
        EXPECT_EQ(error->code(), 0x800A0005u);
        EXPECT_EQ(error->description(), methodText("AddSamples", c.error));
    }
    EXPECT_TRUE(stored(*core, 0).empty());
    EXPECT_TRUE(core->AddSamples(0, std::span(seven).first(5)));
    EXPECT_EQ(stored(*core, 0), std::vector<float>({1, 2, 3, 4, 5}));
    EXPECT_FALSE(core->AddSamples(0, seven));
    EXPECT_EQ(stored(*core, 0), std::vector<float>({3, 4, 5, 6, 7}));
}

// The count is a separate argument from the array, so it can disagree with it. Asking for 4 of 3
// elements fails with a code other than the 0x800A0005 of the method's own checks and stores
// nothing, while asking for 2 of 3 stores the first two.
TEST(AddSamples, LateBoundTakesAnR4ArrayAndRefusesACountBeyondIt) {
    auto core = coreWithTraces(1, 10);
    const PlotterDispatch dispatch(*core);
    const SafeArray three = SafeArray::of<float>(SafeArray::R4, {{3, 0}}, {1.5f, 2.5f, 3.5f});
    const auto tooMany = test::raisedBy(
        [&] { dispatch.invoke("AddSamples", Invoke::Call, {0, QVariant::fromValue(three), 4}); });
    ASSERT_TRUE(tooMany);
    EXPECT_EQ(tooMany->code(), 0x80070057u);
    EXPECT_TRUE(stored(*core, 0).empty());

    // Index 7 is out of range too, but as in the direct call the missing array is reported first.
    const auto null = test::raisedBy([&] { dispatch.invoke("AddSamples", Invoke::Call, {7, QVariant(), 4}); });
    ASSERT_TRUE(null);
    EXPECT_EQ(null->description(), methodText("AddSamples", "invalid (NULL) parameter pSamples"));

    // The late-bound call does not convert: doubles are a type mismatch here, although
    // AddSamplesArray accepts them.
    const SafeArray doubles = SafeArray::of<double>(SafeArray::R8, {{3, 0}}, {1, 2, 3});
    const auto wrongType = test::raisedBy(
        [&] { dispatch.invoke("AddSamples", Invoke::Call, {0, QVariant::fromValue(doubles), 3}); });
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->code(), platform::dispatch::kTypeMismatch.code);

    const SafeArrayRef ref{std::make_shared<SafeArray>(three)};
    EXPECT_EQ(dispatch.invoke("AddSamples", Invoke::Call, {0, QVariant::fromValue(ref), 2}), QVariant(true));
    EXPECT_EQ(stored(*core, 0), std::vector<float>({1.5f, 2.5f}));
}

// An array of the given type and dimensions whose elements are 0, 1, 2, ...
template <typename T>
SafeArray counting(uint16_t type, std::vector<SafeArray::Dimension> dimensions, size_t count) {
    // The count must be the product of the dimensions, as in 2 * 3 = 6, or the array's header and
    // its data disagree.
    std::vector<T> values(count);
    for (size_t i = 0; i < count; ++i) {
        values[i] = static_cast<T>(i);
    }
    return SafeArray::of<T>(type, std::move(dimensions), values);
}

// Each array is meant to break one rule, so the text shows which check caught it. With three
// traces, the 2-row array fails on its rows, while the 3-row integer one gets past that and fails
// on its type. Dates are refused although their elements are built from doubles: the declared type
// decides, not the element size.
TEST(SampleArrays, WrongArraysAreRefusedUnderTheirMethodsName) {
    auto core = coreWithTraces(3);
    const SafeArray matrix = counting<float>(SafeArray::R4, {{2, 0}, {3, 0}}, 6);
    const SafeArray ints = counting<int32_t>(SafeArray::I4, {{4, 0}}, 4);
    const SafeArray variants(SafeArray::Variant, {{1, 0}}, QByteArray(16, '\0'));
    const SafeArray dates = counting<double>(SafeArray::Date, {{4, 0}}, 4);
    const SafeArray wide = counting<float>(SafeArray::R4, {{2, 0}, {100, 0}}, 200);
    const SafeArray oneDim = counting<float>(SafeArray::R4, {{4, 0}}, 4);
    const SafeArray ints2d = counting<int32_t>(SafeArray::I4, {{3, 0}, {2, 0}}, 6);
    // Claims 3 * 1000 floats, 12000 bytes, but carries 400. Its type, dimensions and row count are
    // all right, so the size check is what must stop it.
    const SafeArray shortData(SafeArray::R4, {{3, 0}, {1000, 0}}, QByteArray(400, '\0'));
    const QString array = "Type Mismatch in Parameter. Pass ";
    const struct {
        std::function<void()> call;
        QString method;
        QString text;
    } cases[] = {
        {[&] { core->AddSamplesArray(0, QVariant::fromValue(matrix)); }, "AddSamplesArray",
         array + "a one-dimensional array"},
        {[&] { core->AddSamplesArray(0, QVariant::fromValue(ints)); }, "AddSamplesArray",
         array + "an array of float or double"},
        {[&] { core->AddSamplesArray(0, QVariant::fromValue(variants)); }, "AddSamplesArray",
         array + "an array of float or double"},
        {[&] { core->AddSamplesArray(0, QVariant::fromValue(dates)); }, "AddSamplesArray",
         array + "an array of float or double"},
        {[&] { core->AddSamplesArray(0, QVariant(3.5)); }, "AddSamplesArray",
         array + "an array by reference"},
        {[&] { core->AddSamplesArray(3, QVariant::fromValue(oneDim)); }, "AddSamplesArray",
         "invalid parameter traceIndex"},
        {[&] { core->AddPage(QVariant::fromValue(wide)); }, "AddPage",
         "Wrong number of rows: they must be equal to the number of traces"},
        {[&] { core->AddSlot(QVariant::fromValue(wide)); }, "AddSlot",
         "Wrong number of rows: they must be equal to the number of traces"},
        {[&] { core->AddPage(QVariant::fromValue(oneDim)); }, "AddPage", array + "a bi-dimensional array"},
        {[&] { core->AddSlot(QVariant::fromValue(ints2d)); }, "AddSlot",
         array + "a bi-dimensional array of float or double"},
        {[&] { core->AddPage(QVariant("text")); }, "AddPage", array + "a bi-dimensional array by reference"},
        {[&] { core->AddPage(QVariant::fromValue(shortData)); }, "AddPage", "Unexpected Failure in method"},
        {[&] { core->AddSamplesArray(0, QVariant::fromValue(SafeArray(SafeArray::R4, {{5, 0}}, QByteArray(16, '\0')))); },
         "AddSamplesArray", "Unexpected Failure in method"},
    };
    for (const auto& c : cases) {
        const auto error = test::raisedBy(c.call);
        ASSERT_TRUE(error) << c.text.toStdString();
        EXPECT_EQ(error->code(), 0x800A0005u);
        EXPECT_EQ(error->description(), methodText(c.method, c.text));
    }
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(stored(*core, i).empty()) << "no trace changed";
    }
}

// Both arrays have one row for the one trace, so the row check cannot hide the size check. The
// second claims 1000000 doubles, 8000000 bytes, and holds 8.
TEST(SampleArrays, HeaderClaimingMoreThanTheDataIsAnAccessFailure) {
    auto core = coreWithTraces(1);
    // Checked before anything of the claimed size is allocated or read.
    const SafeArray huge(SafeArray::R8, {{1, 0}, {0xFFFFFFFF, 0}}, QByteArray(8, '\0'));
    const auto claimed = test::raisedBy([&] { core->AddSlot(QVariant::fromValue(huge)); });
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->description(), methodText("AddSlot", "Unexpected Failure in method"));
    const SafeArray lying(SafeArray::R8, {{1, 0}, {1000000, 0}}, QByteArray(8, '\0'));
    const auto error = test::raisedBy([&] { core->AddPage(QVariant::fromValue(lying)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), methodText("AddPage", "Unexpected Failure in method"));
    EXPECT_TRUE(stored(*core, 0).empty());
}

// The byte count must match exactly: 2 * 3 floats need 24 bytes, so 28 is refused as well, and the
// lower bound of 1 plays no part. An empty dimension with no data is whole. In the last case 2^31
// * 2^31 * 4 is 2^64, which wraps to 0 in 64 bits and would match the 0 bytes given if the product
// were not guarded.
TEST(SampleArrays, SizesAreCheckedWithoutOverflow) {
    const struct {
        std::vector<SafeArray::Dimension> dimensions;
        qsizetype bytes;
        bool whole;
    } cases[] = {
        {{{2, 0}, {3, 1}}, 24, true},
        {{{2, 0}, {3, 1}}, 28, false},
        {{{0, 0}}, 0, true},
        {{{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}}, 4, false},
        {{{0x80000000, 0}, {0x80000000, 0}}, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeArray(SafeArray::R4, c.dimensions, QByteArray(c.bytes, '\0')).isWhole(), c.whole)
            << c.dimensions.size() << " " << c.bytes;
    }
}

// The first dimension is the trace and the second the sample. With two rows, element (r, c) lies
// at place r + 2c, so (1, 2) is at place 5 and holds 12. Copying the data straight through would
// mix the traces, giving trace 0 the values 0, 10, 1. Bounds are varied because positions must
// count from the lower bound, which may be negative.
TEST(SampleArrays, RowsGoToTracesWhateverTheBoundsOrTheReference) {
    // (r, c) = 10 r + c, stored with the first index varying fastest.
    const std::vector<double> elements = {0, 10, 1, 11, 2, 12};
    const struct {
        int32_t lower;
        bool byReference;
    } cases[] = {{0, false}, {1, false}, {0, true}, {-3, true}};
    for (const auto& c : cases) {
        const auto carry = [&c](const SafeArray& array) {
            return c.byReference ? QVariant::fromValue(SafeArrayRef{std::make_shared<SafeArray>(array)})
                                 : QVariant::fromValue(array);
        };
        auto core = coreWithTraces(2);
        core->AddPage(carry(SafeArray::of<double>(SafeArray::R8, {{2, c.lower}, {3, c.lower}}, elements)));
        EXPECT_EQ(stored(*core, 0), std::vector<float>({0, 1, 2})) << c.lower << c.byReference;
        EXPECT_EQ(stored(*core, 1), std::vector<float>({10, 11, 12}));
        // This one-dimensional array appends to what AddPage stored in trace 1 and leaves trace 0
        // out of it.
        EXPECT_TRUE(core->AddSamplesArray(1, carry(SafeArray::of<float>(SafeArray::R4, {{2, c.lower}}, {7, 8}))));
        EXPECT_EQ(stored(*core, 1), std::vector<float>({10, 11, 12, 7, 8}));
    }
}

// Values beyond the float range become the largest finite float with their sign, not infinity.
// 16777217 is 2^24 + 1, halfway between two floats, and goes to the even one, 16777216.
TEST(SampleArrays, DoublesBecomeTheNearestFloat) {
    auto core = coreWithTraces(1, 10);
    const std::vector<double> values = {0.1, 1e300, -1e300, 16777217.0};
    EXPECT_TRUE(core->AddSamplesArray(0, QVariant::fromValue(SafeArray::of<double>(SafeArray::R8, {{4, 0}}, values))));
    const std::vector<float> expected = {0.1f, std::numeric_limits<float>::max(),
                                         -std::numeric_limits<float>::max(), 16777216.0f};
    EXPECT_EQ(stored(*core, 0), expected);
    // A page of 10 gives a ring of 11, so 12 samples are one too many and the call returns false.
    const std::vector<double> tooLong(12, 1.0);
    EXPECT_FALSE(core->AddSamplesArray(0, QVariant::fromValue(SafeArray::of<double>(SafeArray::R8, {{12, 0}}, tooLong))))
        << "more than the ring holds";
}

// A page of 299 samples on 300 columns puts one sample on each column. The 16 samples take columns
// 0 to 15 and the empty bar the next 10, hence a strip 26 wide. The same array given to AddPage
// repaints the whole control, although it is far shorter than a page.
TEST(SampleArrays, AddPageDrawsThePageAndAddSlotDrawsOneSlot) {
    auto core = coreWithTraces(1, 299);
    const auto invalidated = test::recordInvalidations(*core);
    const SafeArray slot = counting<float>(SafeArray::R4, {{1, 0}, {16, 0}}, 16);
    core->AddSlot(QVariant::fromValue(slot));
    EXPECT_EQ(core->dirtyRects()[0], QRect(0, 0, 26, 200)) << "one strip and its bar";
    EXPECT_EQ(*invalidated, std::vector<QRect>({QRect(0, 0, 26, 200)}));
    EXPECT_EQ(core->traces()[0]->queue().pendingCount(), 0);
    invalidated->clear();
    core->AddPage(QVariant::fromValue(slot));
    EXPECT_EQ(*invalidated, std::vector<QRect>({QRect(0, 0, 300, 200)})) << "the page drawn whole";
}

}  // namespace
}  // namespace plotter
