/*
 * Lets code that knows only EnginePort work with an IOZelvark control. The adapter holds a
 * reference and no state of its own, and the control is only forward-declared, so including this
 * header does not bring in the control's own.
 */
#pragma once

#include "manager/shell/EnginePort.h"

namespace iozelvark {
class IOZelvark;
}

namespace shell {

// The engine port of the interim device window over its IOZelvark.
class InterimEngine final : public EnginePort {
public:
    explicit InterimEngine(iozelvark::IOZelvark& control) : control_(control) {}

    QString serialNumber() const override;
    bool acquiring() const override;
    std::int32_t statusLink() const override;
    bool savingOnZelvark() const override;
    bool transmittingToDisplay() const override;
    std::int32_t siteNumber() const override;
    std::int32_t siteNumberTotal() const override;
    std::int32_t frequency() override;
    std::int32_t duration() const override;
    std::int32_t aborting(std::int32_t type) override;
    void endPlotTraces() override;
    void endPlotAlarm() override;
    bool Close() override;
    bool readyToClose() const override;
    void debug() override;

private:
    // Not owned: the control must outlive this adapter.
    iozelvark::IOZelvark& control_;
};

}  // namespace shell
