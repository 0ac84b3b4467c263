#pragma once

#include "manager/program/ManagerProgram.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace devicewindow {
class FormPlotter;
}

namespace zvbench {

// The program started as main starts it, with device windows the last run left open, one per
// serial, tiled at a size; it counts per window the pages the engine handed over and the
// repaints of the window's plotter.
class LiveWindows : public QObject {
public:
    struct Layout {
        int width = 470;
        int height = 300;
        int columns = 4;
    };

    LiveWindows(const std::vector<std::string>& serials, const Layout& layout);
    ~LiveWindows() override;
    LiveWindows(const LiveWindows&) = delete;
    LiveWindows& operator=(const LiveWindows&) = delete;

    // Whether the program started; error() says why not.
    bool started() const { return started_; }
    const QString& error() const { return error_; }
    // True once every window is open.
    bool allOpen();
    // True once every window is open and took a page.
    bool allTakingPages();
    // Whether every open window was reopened at the size stored for it: none started at a size
    // the program gives a window with no stored place.
    bool allAtStoredSize() const;
    // Lays the windows side by side at the layout's size, so that none hides another (the
    // program fits a stored place to the screen); the size of the first window's plotter.
    QSize tile();
    void resetCounts();
    // The fewest pages any window took, and the fewest repaints of any plotter, since the last
    // reset.
    std::uint64_t fewestPagesTaken() const;
    std::uint64_t fewestPaints() const;
    std::size_t openWindows() const { return windows_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Window {
        devicewindow::FormPlotter* form = nullptr;
        std::uint64_t pages = 0;
        std::uint64_t paints = 0;
    };

    bool storeOpenRecords(const std::vector<std::string>& serials, const Layout& layout);
    void closeFirstRunBox();
    void watch(devicewindow::FormPlotter& form);

    manager::ManagerProgram program_;
    Layout layout_;
    std::vector<Window> windows_;
    std::size_t expected_ = 0;
    bool started_ = false;
    QString error_;
};

}  // namespace zvbench
