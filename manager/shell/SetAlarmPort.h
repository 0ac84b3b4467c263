#pragma once

namespace shell {

// The threshold window.
class SetAlarmPort {
public:
    virtual ~SetAlarmPort() = default;

    // Loads it hidden.
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    virtual void hide() = 0;
    virtual void redraw() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void unload() = 0;
};

}  // namespace shell
