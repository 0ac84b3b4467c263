#pragma once

#include <chrono>

namespace shell {

// Every interval of the shell, with the program's values as defaults.
struct ShellTiming {
    // Save stays disabled this long after a save, so that two save files never share a name
    // (their names carry the time to the second).
    std::chrono::milliseconds logSaveLock{2000};
    // A full-screen switch takes effect this long after the click.
    std::chrono::milliseconds fullScreenDelay{100};
    // The pause between two steps of the splash's fade-in.
    std::chrono::milliseconds splashStepWait{1};
    // The splash's closing timer: its first tick, then every step of its fade-out.
    std::chrono::milliseconds splashTimeOut{100};
    std::chrono::milliseconds splashFadeOutTick{10};
    // After closing the bound device windows at shutdown, before they are unloaded.
    std::chrono::milliseconds shutdownPause{1000};
    // The alarm e-mail count-down.
    std::chrono::milliseconds sendMailTick{60000};
    // The longest an unloading device window waits for its control to be ready to close.
    std::chrono::milliseconds readyToCloseLimit{15000};
    // A device window's timers: its clock, the alarm popup, the wait for the other alarming
    // windows before an alarm e-mail (single shot) and the key lock.
    std::chrono::milliseconds windowClockTick{1000};
    std::chrono::milliseconds alarmPopupTick{2000};
    std::chrono::milliseconds alarmMailWait{65000};
    std::chrono::milliseconds keyPressLock{500};
    // One second of a device window's banner time-out.
    std::chrono::milliseconds bannerSecond{1000};
    // The pause between two steps of the paging strip's slide.
    std::chrono::milliseconds scrollAnimationStep{1};
    // How long the scheduler grid keeps a status that a closing step replaced.
    std::chrono::milliseconds scheduleLabelHold{2000};
    // The alert window: the automatic stop's and the multiple-alarm window's seconds, the relay
    // box's reply time, the settling after its port opened, and the longest a closing port
    // waits for its written bytes.
    std::chrono::milliseconds alertStopTick{1000};
    std::chrono::milliseconds multipleAlarmTick{1000};
    std::chrono::milliseconds alertBoxTimeOut{2000};
    std::chrono::milliseconds alertBoxOpenWait{100};
    std::chrono::milliseconds alertBoxCloseLimit{2000};
    // The relay box tests' pauses: before the name is asked, before the version is asked, and
    // before a relay command.
    std::chrono::milliseconds alertTestIdentifyPause{100};
    std::chrono::milliseconds alertTestVersionPause{500};
    std::chrono::milliseconds alertTestCommandPause{50};
    // The longest a start on a radio instrument with an alarm pane waits for the instrument to
    // report its recording started.
    std::chrono::milliseconds savingOnZelvarkWait{10000};
    // A mail's transfer: to connect, in all, and to resolve the server's name.
    std::chrono::milliseconds smtpConnectLimit{10000};
    std::chrono::milliseconds smtpTotalLimit{60000};
    std::chrono::milliseconds smtpResolveLimit{3000};
    // The scheduler window's count-down to a start, and one step of its add panel's slide.
    std::chrono::milliseconds scheduleTimeToStartTick{1000};
    std::chrono::milliseconds schedulePanelTick{27};
    // Before the add panel reads its fields, and each of the passes after an add that let the
    // bridge's first steps of the new entry through.
    std::chrono::milliseconds scheduleReadPause{100};
    std::chrono::milliseconds scheduleAddPassPause{11};
    // The test bench: before a step arms the bridge once the generator is programmed, between
    // two generator commands, before the bridge's test is set, and the full test's clock tick.
    std::chrono::milliseconds benchStepWait{2000};
    std::chrono::milliseconds benchCommandPause{50};
    std::chrono::milliseconds benchSettlePause{20};
    std::chrono::milliseconds benchSecondTick{1000};
    // The generator's line: the longest its opening and each of its replies may take.
    std::chrono::milliseconds generatorOpenLimit{2000};
    std::chrono::milliseconds generatorReadLimit{2000};
};

}  // namespace shell
