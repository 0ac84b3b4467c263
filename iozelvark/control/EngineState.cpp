/*
 * Brings the control's shared state to its nothing-open values and derives the link status from
 * its flags. The constructor relies on the same reset, which gives the atomics declared without an
 * initializer their first values. The creation and recording start times are not part of it.
 */
#include "iozelvark/control/EngineState.h"

#include "iozelvark/CodeSets.h"

namespace iozelvark {

EngineState::EngineState()
{
    reset();
}

void EngineState::reset()
{
    // Both values are copied out first, because the assignment below replaces the whole record.
    const int programKind = instrument.programKind;
    const auto hostVersion = instrument.hostVersion;
    instrument = protocol::DeviceState{};
    instrument.programKind = programKind;
    instrument.hostVersion = hostVersion;

    indexUSB = -1;
    linked = false;
    model = 0;
    kindOfChannels = 1;
    channels = 1;
    duration = 0;
    radio = false;
    siteNumber = 1;
    siteNumberTotal = 1;
    activeModules = 0;
    moduleLinked = 0;
    sizeSlot = 1;
    currentSamples = 0;

    acquiring = false;
    transmittingToDisplay = false;
    savingOnFile = false;
    savingOnZelvark = false;
    joinedRecording = false;
    exportTrace = false;
    defaultName = true;
    readyToClose = true;

    fileMode = false;
    dataOffset = kDefaultDataOffset;
    bytesRecorded = 0;
    fileNames.reset();

    totalLengthTime = -1.0;
    lostSamples = 0.0;
    lostTime = 0.0;

    samplesForPage = kDefaultPageSize;
    pixelForPage = kDefaultPageSize;
}

std::int32_t EngineState::statusLink() const
{
    // The order of the tests matters: the saving flags count only during acquisition, and the test
    // for both recordings must come before the single ones, or saving on both would be reported as
    // device only.
    if (!acquiring)
        return numberOf(LinkStatusCode::NotAcquiring);
    if (savingOnZelvark && savingOnFile)
        return numberOf(LinkStatusCode::SavingOnDeviceAndFile);
    if (savingOnZelvark)
        return numberOf(LinkStatusCode::SavingOnDeviceOnly);
    if (savingOnFile)
        return numberOf(LinkStatusCode::SavingOnFileOnly);
    return numberOf(transmittingToDisplay ? LinkStatusCode::PagesToHost : LinkStatusCode::NoPagesToHost);
}

}  // namespace iozelvark
