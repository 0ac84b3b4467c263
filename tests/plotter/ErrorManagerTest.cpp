/*
 * Checks the errors that ErrorManager raises for failed properties and methods. Each test runs a
 * raiser through a helper that catches the DispatchError and hands it back, so that code, source
 * and description can be compared. The description is the source sentence, followed by an error
 * line when the raiser was given a text.
 */
#include "plotter/core/ErrorManager.h"

#include "platform/dispatch/DispatchError.h"

#include <gtest/gtest.h>

#include <functional>

namespace plotter {
namespace {

using platform::dispatch::DispatchError;

DispatchError caught(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const DispatchError& error) {
        return error;
    }
    // ADD_FAILURE records the failure without leaving the function, which still has to return a
    // value; the empty error then fails the caller's comparisons as well.
    ADD_FAILURE() << "nothing was raised";
    return DispatchError(0, {}, {});
}

TEST(ErrorManager, RaisersBuildCodeSourceAndText) {
    const ErrorManager errors(QStringLiteral("Plotter"));
    const struct {
        std::function<void()> raise;
        uint32_t code;
        QString source;
        QString text;
    } cases[] = {
        {[&] { errors.propertyError("GridDivisionX", "bad property value"); }, 0x800A017C,
         "Source: class [Plotter], property [GridDivisionX].",
         "Source: class [Plotter], property [GridDivisionX].\nError: bad property value."},
        {[&] { errors.methodError("AddTrace", "samples for page insufficient; minimum value is 2"); },
         0x800A0005, "Source: class [Plotter], method [AddTrace].",
         "Source: class [Plotter], method [AddTrace].\nError: samples for page insufficient; "
         "minimum value is 2."},
        {[&] { errors.methodMemoryError("AddTrace"); }, 0x800A0007,
         "Source: class [Plotter], method [AddTrace].", "Source: class [Plotter], method [AddTrace]."},
        {[&] { errors.methodOverflowError("AddTrace", "too many traces; maximum value is 256"); },
         0x800A0006, "Source: class [Plotter], method [AddTrace].",
         "Source: class [Plotter], method [AddTrace].\nError: too many traces; maximum value is 256."},
    };
    // The memory error takes no text, so its description equals its source and has no second line.
    for (const auto& c : cases) {
        const DispatchError error = caught(c.raise);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.source(), c.source);
        EXPECT_EQ(error.description(), c.text);
        EXPECT_TRUE(error.description().endsWith('.'));
    }
}

TEST(ErrorManager, NumberIsTheLowSixteenBits) {
    const ErrorManager errors(QStringLiteral("Plotter"));
    // The low half of 0x800A017C is 0x017C, which is 380 in decimal.
    EXPECT_EQ(caught([&] { errors.propertyError("P", "x"); }).code() & 0xFFFF, 380u);
    EXPECT_EQ(caught([&] { errors.methodError("M", "x"); }).code() & 0xFFFF, 5u);
}

TEST(ErrorManager, CallerTextIsTakenAsItStands) {
    const ErrorManager errors(QStringLiteral("Plotter"));
    // The closing full stop is appended whatever the text ends with, hence two of them here.
    EXPECT_EQ(caught([&] { errors.methodError("AddPage", "ends here."); }).description(),
              "Source: class [Plotter], method [AddPage].\nError: ends here..");
    // Percent signs and place markers in the caller's text must survive, so the text cannot serve
    // as a format string or go through a later argument substitution.
    EXPECT_EQ(caught([&] { errors.propertyError("TraceGain", "100% %d %s %1"); }).description(),
              "Source: class [Plotter], property [TraceGain].\nError: 100% %d %s %1.");
}

}  // namespace
}  // namespace plotter
