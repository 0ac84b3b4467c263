#pragma once

#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/traces/Trace.h"

#include <gtest/gtest.h>

namespace devicewindowtest {

// A device window with its view lists filled as a binding fills them, three traces of 10 s
// pages and every channel shown.
class PanesFixture : public ::testing::Test {
protected:
    PanesFixture();

    // Places the window at pixels and lays it out.
    void placeWindow(int width, int height);
    // The window shows traces: the lists of a binding, then setTraces.
    void buildTraces(double seconds = 10);

    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    plotter::PlotterCore& plotter = form.plotter();
    FakeEngine& engine = harness.engine();
};

}  // namespace devicewindowtest
