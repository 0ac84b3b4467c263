/*
 * Builds the bench for the tests: the constructor prepares a shell of fakes, binds device window
 * 0, fills its tools and then starts the bench on them. The helpers afterwards read back what the
 * bench left in the log list, the program log, the status bar and the bridge's call record.
 * Generator lines made here share one script, through which a test sets replies and reads what was
 * written.
 */
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/shell/tools/ToolSet.h"
#include "manager/testbench/FormTest.h"
#include "platform/sync/PumpUntil.h"
#include "tests/support/TestApplication.h"

#include <QComboBox>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

namespace benchtest {

namespace {

constexpr int kChannelEntries = 16;

}  // namespace

// Called for the harness and again for the bench, so both run with equal waits.
shell::ShellTiming BenchFixture::benchTiming()
{
    shell::ShellTiming timing = shelltest::ShellHarness::shortTiming();
    timing.benchStepWait = std::chrono::milliseconds(1);
    timing.benchCommandPause = std::chrono::milliseconds(0);
    timing.benchSettlePause = std::chrono::milliseconds(0);
    timing.generatorOpenLimit = std::chrono::milliseconds(500);
    timing.generatorReadLimit = std::chrono::milliseconds(500);
    return timing;
}

// The bench keeps callbacks into this object and not the results, so context() and makeLine() run
// when the bench asks; once a derived fixture is complete, its own makeLine() is the one called.
BenchFixture::BenchFixture()
    : application_(zvtest::TestApplication::instance()),
      harness_(QString(), shelltest::FakeScreen{1024, 768}, benchTiming()),
      bench_([this]() -> shell::ShellContext& { return harness_.context(); }, timers_, benchTiming(),
          [this] { return makeLine(); })
{
    context().messages().setDefaultLanguage();
    context().globals().programId = 9;
    context().createDeviceWindows();
    harness_.bindWindow(0, QStringLiteral("QM3/1001"));
    window(0).engine.isAcquiring = true;
    context().globals().currentWindowIndex = 0;
    shell::ToolSet& tools = window(0).tools();
    QStringList entries;
    // Entry "1" has index 0, so a combo at index 2 shows "3".
    for (int i = 1; i <= kChannelEntries; ++i)
        entries.append(QString::number(i));
    for (const char* key : {"ID_Channels", "ID_FirstChannel"}) {
        tools.add(QString::fromLatin1(key), shell::ToolKind::Combo, QString());
        tools.setComboEntries(QString::fromLatin1(key), entries);
    }
    // Connected before initTest, so main tools clicked while the bench starts are recorded too; a
    // test that wants only its own clicks clears mainClicks_ first.
    QObject::connect(&harness_.main().toolSet(), &shell::ToolSet::toolClicked,
        [this](const QString& key) { mainClicks_.append(key); });
    // Last, because the bench starts on the program id, window and combos set above. The bridge
    // has its result buffers when this returns.
    bench_.initTest();
}

BenchFixture::~BenchFixture()
{
    // Runs before the members are destroyed, while bench and shell still exist. The pointer is
    // null when no form is loaded.
    if (testbench::FormTest* f = bench_.loadedForm())
        f->subWindow().hide();
}

std::unique_ptr<testbench::InstrumentIo> BenchFixture::makeLine()
{
    return std::make_unique<FakeLine>(line_);
}

QStringList BenchFixture::logItems()
{
    QStringList items;
    const QListWidget& list = form().listTest();
    for (int i = 0; i < list.count(); ++i) {
        const QString item = list.item(i)->text();
        // Cuts through the first "] " only, so a bracket later in the text, as in "End full test.
        // [date]", is kept.
        items.append(item.mid(item.indexOf(QStringLiteral("] ")) + 2));
    }
    return items;
}

QStringList BenchFixture::programLogLines(const QString& start) const
{
    QStringList found;
    for (const QString& line : harness_.logLines()) {
        const qsizetype at = line.indexOf(start);
        if (at >= 0)
            found.append(line.mid(at));
    }
    return found;
}

QString BenchFixture::statusText()
{
    return harness_.main().statusBarInfo().panel1();
}

bool BenchFixture::mainToolPressed(const QString& key)
{
    return harness_.main().tool(key).isPressed();
}

QStringList BenchFixture::bridgeCalls(const QStringList& names) const
{
    QStringList found;
    for (const QString& call : harness_.bridge.calls) {
        // Compares the whole name before the parenthesis: "setEnabledView(0)" is found under
        // "setEnabledView", not under a part of it.
        if (names.contains(call.left(call.indexOf(u'('))))
            found.append(call);
    }
    return found;
}

void BenchFixture::openGenerator()
{
    form().comboCOM().setCurrentIndex(0);
    form().checkOpen().click();
}

bool BenchFixture::eventually(const std::function<bool()>& condition)
{
    return platform::pumpUntil(condition, kPatience);
}

}  // namespace benchtest
