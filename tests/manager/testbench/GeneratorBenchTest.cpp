// The bench's generator dialogue against the stand-in generator, over a pseudo-terminal and TCP.
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/testbench/FormTest.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/link/PortInstrumentIo.h"
#include "platform/serial/SerialPorts.h"
#include "standin/serial/FunctionGenerator.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <string>
#include <vector>

namespace benchtest {
namespace {

using Lines = std::vector<std::string>;

// Each TEST_P of GeneratorExchangeTest runs once per value; map() turns the value into the side of
// the generator that is tied to the port.
enum class Transport { Terminal, Tcp };

// The lines that close every successful opening, in the order they are sent. FREQuency is not
// among them because only the first opening sends it.
const Lines kBaseState{"Output:Load INFinity\n", "FUNCtion SINusoid\n", "VOLTage:UNIT VPP\n", "VOLTage:OFFSet 0.0\n",
    "VOLTage 0.5\n"};

// The first list is taken by value, so the caller's own list stays as it was and can serve as the
// start of several expectations.
Lines concat(Lines first, const Lines& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// With the two queued errors: three reads drain the queue.
Lines firstOpening()
{
    // The identity is asked before *RST, so an instrument that turns out to be another one is
    // never reset.
    return concat({"syst:error?\n", "syst:error?\n", "syst:error?\n", "*IDN?\n", "*RST\n", "FREQuency 0.1\n"},
        kBaseState);
}

// Grabbing renders the button as it would appear, so the colour really painted is tested and not a
// property. The sample lies 4 pixels from the left edge at half height.
QRgb faceColour(QPushButton& button)
{
    return button.grab().toImage().pixel(4, button.height() / 2);
}

class GeneratorBench : public BenchFixture {
protected:
    static constexpr int kGeneratorPort = 1;

    // The errors are queued before any opening, so the first opening of each test meets them: two
    // reads fetch them and a third finds the queue empty.
    GeneratorBench()
    {
        generator_.queueError("-113,\"Undefined header\"");
        generator_.queueError("-222,\"Data out of range\"");
    }

    // Because the line needs ports_, it can be made only after the base class's constructor has
    // finished; ports_ does not exist before that.
    std::unique_ptr<testbench::InstrumentIo> makeLine() override
    {
        return std::make_unique<testbench::PortInstrumentIo>(ports_);
    }

    // Has to run before the form opens the port, which is why the derived fixtures call it in
    // SetUp.
    void map(Transport transport)
    {
        if (transport == Transport::Terminal)
            generator_.terminal().mapToPort(ports_, kGeneratorPort);
        else
            generator_.tcp().mapToPort(ports_, kGeneratorPort);
    }

    // The button toggles, so this closes only when the generator is open; the same click on a
    // closed one opens it.
    void closeGenerator() { form().checkOpen().click(); }
    // The index in the frequency box is the point's number: 0 stands for 0.1 Hz, 4 for 0.5 Hz and
    // 18 for 10 Hz.
    void program(int point)
    {
        form().step().comboFreq().setCurrentIndex(point);
        form().step().a33120().click();
    }
    // The generator's side reads the lines after they were written: until it got them all.
    bool received(const Lines& expected)
    {
        // The whole history is compared, so expectations must grow with each step. One superfluous
        // line makes the comparison fail until the wait runs out.
        return eventually([&] { return generator_.lines() == expected; });
    }
    // True only if all six controls are enabled; false means that at least one of them is
    // disabled.
    bool dependentControlsEnabled()
    {
        const testbench::TestStepFrame& s = form().step();
        return form().commandErrorCode().isEnabled() && s.singleTest().isEnabled() && form().checkFullTest().isEnabled()
            && s.comboFreq().isEnabled() && s.a33120().isEnabled() && s.resetMean().isEnabled();
    }

    standin::FunctionGenerator generator_;
    platform::SerialPorts ports_;
};

class GeneratorExchangeTest : public GeneratorBench, public ::testing::WithParamInterface<Transport> {
protected:
    void SetUp() override { map(GetParam()); }
};

TEST_P(GeneratorExchangeTest, FirstOpeningDrainsIdentifiesResetsAndSetsTheBaseState)
{
    openGenerator();
    EXPECT_TRUE(received(firstOpening()));
    EXPECT_EQ(form().checkOpen().text(), QStringLiteral("Close COM"));
    EXPECT_EQ(faceColour(form().checkOpen()), qRgb(0, 255, 0));
    EXPECT_TRUE(dependentControlsEnabled());
    // The log holds this single entry: the two errors drained from the queue are not reported to
    // the operator.
    EXPECT_EQ(logItems(), QStringList{QStringLiteral("Open COM")});
}

TEST_P(GeneratorExchangeTest, ReopeningKeepsTheGeneratorsFrequency)
{
    openGenerator();
    const Lines first = firstOpening();
    ASSERT_TRUE(received(first));
    closeGenerator();
    openGenerator();
    // The queue is empty by now, so one read is enough. Neither *RST nor FREQuency is sent again,
    // which leaves the frequency as it was.
    EXPECT_TRUE(received(concat(first, concat({"syst:error?\n", "*IDN?\n"}, kBaseState))));
}

TEST_P(GeneratorExchangeTest, VoltageOrderFollowsTheFrequencysDirection)
{
    openGenerator();
    Lines expected = firstOpening();
    ASSERT_TRUE(received(expected));
    // The rows depend on each other, since the direction is taken from the point before. Going up
    // from 0.1 to 0.5 Hz sends the offset before the amplitude, going down to 0.1 Hz sends the
    // amplitude first, and going up to 10 Hz turns the order back. The frequency comes last each
    // time.
    const std::vector<std::pair<int, Lines>> steps{{4, {"VOLTage:OFFSet 2\n", "VOLTage 2\n", "FREQuency 0.5\n"}},
        {0, {"VOLTage 8\n", "VOLTage:OFFSet 4\n", "FREQuency 0.1\n"}},
        {18, {"VOLTage:OFFSet 1\n", "VOLTage 1\n", "FREQuency 10\n"}}};
    for (const auto& [point, sent] : steps) {
        program(point);
        expected = concat(expected, sent);
        EXPECT_TRUE(received(expected)) << "point " << point;
    }
}

TEST_P(GeneratorExchangeTest, ErrorCodeLogsTheReplyWithoutItsLineEnd)
{
    openGenerator();
    form().commandErrorCode().click();
    EXPECT_EQ(logItems().last(), QStringLiteral("+0,\"No error\""));
}

INSTANTIATE_TEST_SUITE_P(BothSides, GeneratorExchangeTest, ::testing::Values(Transport::Terminal, Transport::Tcp),
    [](const ::testing::TestParamInfo<Transport>& info) {
        return std::string(info.param == Transport::Terminal ? "Terminal" : "Tcp");
    });

class GeneratorFailureTest : public GeneratorBench {
protected:
    void SetUp() override { map(Transport::Terminal); }

    // A failed opening logs its reason first and then passes through the normal end and close, so
    // the form must be back in its closed state.
    void expectClosedAfter(const QString& failure)
    {
        EXPECT_EQ(logItems().first(), failure);
        EXPECT_EQ(logItems().mid(logItems().size() - 2),
            QStringList({QStringLiteral("End test:0.1 Hz."), QStringLiteral("Close COM")}));
        EXPECT_TRUE(harness_.logged(failure)) << failure.toStdString();
        EXPECT_EQ(form().checkOpen().text(), QStringLiteral("Open COM"));
        EXPECT_FALSE(form().checkOpen().isChecked());
        EXPECT_FALSE(dependentControlsEnabled());
    }
};

TEST_F(GeneratorFailureTest, SilentGeneratorIsOffOrUnplugged)
{
    generator_.setSilent(true);
    openGenerator();
    // The reason, the end of the test and the close are the only entries; a second report of the
    // same failure would show up here.
    EXPECT_EQ(logItems().size(), 3);
    expectClosedAfter(QStringLiteral("The device Agilent 33120A is off or the wire is unplugged."));
}

TEST_F(GeneratorFailureTest, AnotherInstrumentIsRefusedBeforeAnyReset)
{
    generator_.setIdentity("Agilent Technologies,33220A,0,2.0");
    openGenerator();
    expectClosedAfter(QStringLiteral("Set IO error:\r\nNot an Agilent 33120A: Agilent Technologies,33220A,0,2.0"));
    for (const std::string& line : generator_.lines())
        EXPECT_NE(line, "*RST\n");
}

TEST_F(GeneratorFailureTest, ErrorQueueThatNeverEmptiesFailsAfterItsLastReadAndKeepsPumping)
{
    generator_.setErrorQueueStuck(true);
    // A zero timer fires whenever the event loop runs. It is started just before the opening and
    // stopped right after, so a count above zero shows that events were handled while the reads
    // went on.
    int passes = 0;
    QTimer pass;
    QObject::connect(&pass, &QTimer::timeout, [&] { ++passes; });
    pass.start(0);
    openGenerator();
    pass.stop();
    // Exactly 25 reads and nothing after them: the opening gives up before it asks for the
    // identity.
    EXPECT_TRUE(received(Lines(25, "syst:error?\n")));
    EXPECT_GT(passes, 0);
    expectClosedAfter(QStringLiteral("Set IO error:\r\nError queue not empty after 25 reads"));
}

TEST_F(GeneratorFailureTest, NoPortChosenTriesAsrlZero)
{
    // SetUp has mapped a port, but none is chosen in the form, so the button is clicked directly.
    // Only the start of the error text is compared.
    form().checkOpen().click();
    EXPECT_TRUE(logItems().first().startsWith(QStringLiteral("Set IO error:"))) << logItems().first().toStdString();
    EXPECT_EQ(form().checkOpen().text(), QStringLiteral("Open COM"));
}

using GeneratorResourceTest = BenchFixture;

TEST_F(GeneratorResourceTest, NoPortChosenNamesAsrlZero)
{
    // An index of -1 is Qt's way of saying that nothing is selected; the resource name then
    // carries the number 0.
    ASSERT_EQ(form().comboCOM().currentIndex(), -1);
    form().checkOpen().click();
    EXPECT_EQ(line_->openedResource, QStringLiteral("ASRL0::INSTR"));
}

TEST_F(GeneratorResourceTest, ErrorCodeWithNothingOpenLogsNothing)
{
    bench_.logErrorCode();
    EXPECT_TRUE(logItems().isEmpty());
}

}  // namespace
}  // namespace benchtest
