/*
 * Starts the program inside this process on stored window records and counts, per device window,
 * the pages and repaints it gets. The records must be written before the start, which reopens the
 * windows from them. The caller then polls: allOpen registers each window as it becomes visible,
 * and from then on the engine's signal and an event filter raise the counts in windows_. Tiling,
 * resetting and the fewest-count figures cover registered windows only, so they speak for the
 * whole set once allOpen has returned true.
 */
#include "LiveWindows.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace zvbench {

namespace {

// Window places and sizes are stored in twips.
constexpr int kTwipsPerPixel = 15;
constexpr float kSecondsPerPage = 60.0F;

shell::ShellContext& contextOf(manager::ManagerProgram& program)
{
    return program.wiring().context();
}

}  // namespace

// A failed step does not throw: it leaves started_ false and a reason in error_, so a caller
// checks started() before anything else.
LiveWindows::LiveWindows(const std::vector<std::string>& serials, const Layout& layout)
    : program_({QStringLiteral("/nopresentation")}), layout_(layout), expected_(serials.size())
{
    shell::ShellContext& context = contextOf(program_);
    context.setOnShutdown({});
    if (!storeOpenRecords(serials, layout)) {
        error_ = QStringLiteral("the window records could not be stored");
        return;
    }
    started_ = program_.start() == shell::Startup::Outcome::Running;
    if (!started_) {
        error_ = QStringLiteral("the program did not start");
        return;
    }
    closeFirstRunBox();
}

LiveWindows::~LiveWindows()
{
    // The plotters can outlive windows_, since program_ is destroyed after it; a paint reaching
    // the filter in between would walk a destroyed list.
    for (const Window& window : windows_)
        window.form->frame().PlotterTraces().removeEventFilter(this);
    if (auto* window = contextOf(program_).loadedMainWindow(); window && window->isVisible())
        window->close();
}

// Records as an unexpected end of the last run leaves them: each window marked open, tiled, under
// the key the program finds an instrument's record by.
bool LiveWindows::storeOpenRecords(const std::vector<std::string>& serials, const Layout& layout)
{
    shell::ShellContext& context = contextOf(program_);
    const QString configFolder = context.baseFolder() + QStringLiteral("Config/");
    QDir().mkpath(configFolder);
    context.settings().configPath.folder = configFolder;
    context.messages().setDefaultLanguage();
    shell::DeviceConfigStore& store = context.deviceConfigs();
    for (std::size_t i = 0; i < serials.size(); ++i) {
        // With four columns of 470 x 300, index 5 lands in column 1, row 1: left 7050 and top 4500
        // twips.
        const int column = static_cast<int>(i) % layout.columns;
        const int row = static_cast<int>(i) / layout.columns;
        shell::DeviceConfig config;
        // Defaults go in first, so that the fields set below stay.
        store.setDeviceConfigDefaults(config);
        config.serial = QString::fromStdString(serials[i]);
        config.key = shell::DeviceConfigStore::deviceKey(config.serial);
        config.block1.inUse = -1;
        config.block1.open = -1;
        config.block2.left = column * layout.width * kTwipsPerPixel;
        config.block2.top = row * layout.height * kTwipsPerPixel;
        config.block2.width = layout.width * kTwipsPerPixel;
        config.block2.height = layout.height * kTwipsPerPixel;
        config.block3.secondsPerPage = kSecondsPerPage;
        if (!store.saveDeviceConfig(config))
            return false;
    }
    return true;
}

// Clicks Cancel if the message box is up after the start, and does nothing otherwise. Visibility
// is tested again for each button because a click can hide the box. The shortcut ampersand is
// taken out of a copy of the caption, so "&Cancel" matches too.
void LiveWindows::closeFirstRunBox()
{
    shell::MsgBox& box = contextOf(program_).services().msgBox();
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (box.isVisible() && button->isVisible() && button->text().remove(u'&') == QStringLiteral("Cancel"))
            button->click();
    }
}

void LiveWindows::watch(devicewindow::FormPlotter& form)
{
    windows_.push_back({&form, 0, 0});
    // The slot keeps an index, not a reference: a later push_back may move the entries, while an
    // index stays right as long as none is erased or reordered.
    const std::size_t index = windows_.size() - 1;
    devicewindow::WindowEnginePort& engine = form.engine();
    connect(&engine, &devicewindow::WindowEnginePort::traceReady, this, [this, index, &engine](qint32 channel, qint32) {
        // A page hands over every channel; its last one ends it.
        if (channel == engine.channels() - 1)
            ++windows_[index].pages;
    });
    form.frame().PlotterTraces().installEventFilter(this);
}

// Meant to be polled: each call registers the windows that became visible since the last one. A
// form already listed is skipped, as a second entry would upset the comparison with expected_.
bool LiveWindows::allOpen()
{
    // The program keeps a window for every instrument it could open; only the shown ones count.
    for (QMdiSubWindow* sub : contextOf(program_).mainWindow().mdiArea().subWindowList()) {
        auto* form = sub->isVisible() ? qobject_cast<devicewindow::FormPlotter*>(sub->widget()) : nullptr;
        const bool known = std::any_of(windows_.begin(), windows_.end(), [form](const Window& w) { return w.form == form; });
        if (form && !known)
            watch(*form);
    }
    return windows_.size() == expected_;
}

bool LiveWindows::allTakingPages()
{
    // allOpen goes first because it fills the list the minimum is taken over. With no windows the
    // minimum is 0, so the answer is false.
    return allOpen() && fewestPagesTaken() > 0;
}

// Also true for an empty list, so ask only after allOpen has succeeded.
bool LiveWindows::allAtStoredSize() const
{
    const QSize stored(layout_.width, layout_.height);
    return std::all_of(windows_.begin(), windows_.end(),
        [&stored](const Window& window) { return window.form->subWindow().size() == stored; });
}

QSize LiveWindows::tile()
{
    if (windows_.empty())
        return {};
    const QSize cell(layout_.width, layout_.height);
    // Rounds up: 9 windows in 4 columns give (9 + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(windows_.size()) + layout_.columns - 1) / layout_.columns;
    shell::MDIFormMain& main = contextOf(program_).mainWindow();
    // The difference of the two sizes is what surrounds the area; the grid is added to it, 1880 x
    // 900 for 9 windows.
    main.resize(main.size() - main.mdiArea().size() + QSize(cell.width() * layout_.columns, cell.height() * rows));
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const int column = static_cast<int>(i) % layout_.columns;
        const int row = static_cast<int>(i) / layout_.columns;
        QMdiSubWindow& sub = windows_[i].form->subWindow();
        if (sub.isMaximized() || sub.isMinimized())
            sub.showNormal();
        sub.setGeometry(QRect(QPoint(column * cell.width(), row * cell.height()), cell));
    }
    return windows_.front().form->frame().PlotterTraces().size();
}

// Counts a paint before the plotter handles it; the base class's false then lets the event go on
// to the plotter.
bool LiveWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        for (Window& window : windows_) {
            if (&window.form->frame().PlotterTraces() == watched)
                ++window.paints;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LiveWindows::resetCounts()
{
    for (Window& window : windows_)
        window.pages = window.paints = 0;
}

std::uint64_t LiveWindows::fewestPagesTaken() const
{
    // Starting at the maximum lets the first window set the minimum; an empty list must give 0
    // instead.
    std::uint64_t fewest = windows_.empty() ? 0 : std::numeric_limits<std::uint64_t>::max();
    for (const Window& window : windows_)
        fewest = std::min(fewest, window.pages);
    return fewest;
}

// A single plotter that was not repainted since the reset brings this to 0.
std::uint64_t LiveWindows::fewestPaints() const
{
    std::uint64_t fewest = windows_.empty() ? 0 : std::numeric_limits<std::uint64_t>::max();
    for (const Window& window : windows_)
        fewest = std::min(fewest, window.paints);
    return fewest;
}

}  // namespace zvbench
