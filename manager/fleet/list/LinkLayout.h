#pragma once

#include "manager/fleet/grid/TwipsPlace.h"

#include <array>

namespace fleet {

class FormLink;

// Where the device list window and its controls stand, in twips: the fixed width computed at
// load, the minimum height, the content following the height, and the height that fits a
// given number of rows.
class LinkLayout {
public:
    static constexpr int kLoadHeight = 3620;
    static constexpr int kMargin = 200;
    static constexpr int kGridSlack = 75;
    static constexpr int kFrameSlack = 400;
    static constexpr int kWindowSlack = 500;
    static constexpr int kFrameBelowWindow = 600;
    static constexpr int kGridBelowFrame = 1500;
    static constexpr int kSelWidthAllFit = 660;
    static constexpr int kSelWidthScrolled = 420;
    static constexpr std::array<int, 9> kColumnWidths{500, 1500, 2100, 2100, 1500, 750, 1300, 650, 700};

    explicit LinkLayout(FormLink& form);

    // The controls' places at load; returns the window width.
    int load(int top, int left);
    // What a resize of the window leads to (the caller has checked that it is loaded).
    void resize();
    // The grid, the frame and the window grow to show rows rows.
    void fitRows(int rows);

    TwipsPlace& window() { return places_[kWindow]; }
    TwipsPlace& frame() { return places_[kFrame]; }
    TwipsPlace& grid() { return places_[kGrid]; }
    TwipsPlace& update() { return places_[kUpdate]; }
    TwipsPlace& selectAll() { return places_[kSelectAll]; }
    TwipsPlace& selectInvert() { return places_[kSelectInvert]; }
    TwipsPlace& selectNone() { return places_[kSelectNone]; }

private:
    enum Place { kWindow, kFrame, kGrid, kUpdate, kSelectAll, kSelectInvert, kSelectNone, kPlaces };

    void placeButtons();
    void followHeight();
    int heldWidth() const;

    FormLink& form_;
    std::array<TwipsPlace, kPlaces> places_;
};

}  // namespace fleet
