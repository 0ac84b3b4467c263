/*
 * Replaces the opening and closing of windows with logged calls and answers the test chooses. An
 * open passes through the real BindingGate, so code that asks isBinding or defers work with
 * whenNotBinding meets the same gate that the open holds. The hooks let a test act in the middle
 * of an open or a close.
 */
#pragma once

#include "manager/shell/windows/BindingGate.h"
#include "manager/shell/windows/WindowOpener.h"
#include "tests/manager/shell/fakes/windows/RecordingNeighbour.h"

#include <functional>

namespace shelltest {

// Opens nothing: answers openResult, after running duringOpen (as a binding that pumps, and
// counts as binding meanwhile).
class FakeWindowOpener final : public shell::WindowOpener, public RecordingNeighbour {
public:
    std::int32_t openResult = 0;
    std::function<void()> duringOpen;
    std::function<void()> duringClose;
    // The key of the last open or close, for what runs during it.
    QString lastKey;

    std::int32_t openWindow(const QString& serialOrPath, bool isFile, bool showErrors) override
    {
        record(QStringLiteral("openWindow(%1, %2, %3)").arg(serialOrPath, flag(isFile), flag(showErrors)));
        lastKey = serialOrPath;
        // The scope lasts until the return, so isBinding is true throughout duringOpen. The line
        // and lastKey are set before it, so the hook can already read them.
        const shell::BindingGate::Scope binding(gate);
        if (duringOpen)
            duringOpen();
        // Read after the hook, which may therefore still change the result of the open in
        // progress.
        return openResult;
    }
    bool closeWindow(const QString& key, int unloadMode, bool isFile) override
    {
        record(QStringLiteral("closeWindow(%1, %2, %3)").arg(key).arg(unloadMode).arg(flag(isFile)));
        lastKey = key;
        // No binding scope is taken here: a close by itself does not make isBinding true.
        if (duringClose)
            duringClose();
        return true;
    }
    int reopenLastWindows(bool countOnly) override
    {
        record(QStringLiteral("reopenLastWindows(%1)").arg(flag(countOnly)));
        return 0;
    }
    bool isBinding() const override { return gate.isBinding(); }
    void whenNotBinding(QObject& receiver, std::function<void()> run) override
    {
        gate.whenNotBinding(receiver, std::move(run));
    }

    shell::BindingGate gate;

private:
    static QString flag(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
};

}  // namespace shelltest
