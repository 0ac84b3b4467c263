#include "manager/devicewindow/commands/ToolCommands.h"

#include "manager/devicewindow/window/WindowState.h"

namespace devicewindow {

using RemoteKey = AcquisitionCommands::RemoteKey;

const ToolCommands::Row ToolCommands::kRows[] = {
    {"ID_Acquire", [](ToolCommands& c) { c.acquisition_.acquire(); }},
    {"ID_Save", [](ToolCommands& c) { c.recording_.save(); }},
    {"ID_SaveOnZelvark", [](ToolCommands& c) { c.recording_.saveOnZelvark(); }},
    {"ID_SaveOnFile", [](ToolCommands& c) { c.recording_.saveOnFile(); }},
    {"ID_ExpFile", [](ToolCommands& c) { c.recording_.exportFlag(); }},
    {"ID_ViewTraces", [](ToolCommands& c) { c.recording_.viewTraces(); }},
    {"ID_Import", [](ToolCommands& c) { c.transfers_.download(); }},
    {"ID_ExportFile", [](ToolCommands& c) { c.transfers_.exportText(); }},
    {"ID_Radio", [](ToolCommands& c) { c.acquisition_.radio(); }},
    {"ID_SetClock", [](ToolCommands& c) { c.acquisition_.setClock(); }},
    {"ID_Beep", [](ToolCommands& c) { c.acquisition_.beep(); }},
    {"ID_ButtonDown", [](ToolCommands& c) { c.acquisition_.remoteKey(RemoteKey::Down); }},
    {"ID_ButtonUp", [](ToolCommands& c) { c.acquisition_.remoteKey(RemoteKey::Up); }},
    {"ID_ButtonLeft", [](ToolCommands& c) { c.acquisition_.remoteKey(RemoteKey::Left); }},
    {"ID_ButtonRight", [](ToolCommands& c) { c.acquisition_.remoteKey(RemoteKey::Right); }},
    {"ID_SecondDown", nullptr},
    {"ID_SecondUp", nullptr},
    {"ID_GainViewVelDown", nullptr},
    {"ID_GainViewVelUp", nullptr},
    {"ID_GainViewAccDown", nullptr},
    {"ID_GainViewAccUp", nullptr},
    {"ID_GridDown", nullptr},
    {"ID_GridUp", nullptr},
    {"ID_GridDivision", nullptr},
    {"ID_SubGridDivision", nullptr},
    {"ID_Rotate", nullptr},
    {"ID_MovingTraces", nullptr},
    {"ID_HorizontalUp", nullptr},
    {"ID_HorizontalDown", nullptr},
    {"ID_FullScreen", nullptr},
    {"ID_ToolBarUpDown", nullptr},
    {"ID_Snapshot", nullptr},
    {"ID_Back", nullptr},
    {"ID_Next", nullptr},
    {"ID_Explorer", nullptr},
    {"ID_FileName", nullptr},
    {"ID_North_Hi", nullptr},
    {"ID_East_Hi", nullptr},
    {"ID_Up_Hi", nullptr},
    {"ID_North_Low", nullptr},
    {"ID_East_Low", nullptr},
    {"ID_Up_Low", nullptr},
    {"ID_X", nullptr},
    {"ID_Y", nullptr},
    {"ID_Z", nullptr},
    {"ID_T", nullptr},
    {"ID_G", nullptr},
    {"ID_S", nullptr},
    {"ID_High", nullptr},
    {"ID_Low", nullptr},
    {"ID_Accelerometer", nullptr},
    {"ID_Trigger", nullptr},
    {"ID_SetAlarms", nullptr},
};

ToolCommands::ToolCommands(const WindowState& state, AcquisitionCommands acquisition, RecordingCommands recording,
    TransferCommands transfers)
    : state_(state), acquisition_(std::move(acquisition)), recording_(std::move(recording)),
      transfers_(std::move(transfers))
{
}

void ToolCommands::onToolClick(const QString& key)
{
    if (!state_.enableKeys)
        return;
    for (const Row& row : kRows) {
        if (key == QLatin1String(row.key)) {
            if (row.command)
                row.command(*this);
            return;
        }
    }
}

QStringList ToolCommands::commandKeys()
{
    QStringList keys;
    for (const Row& row : kRows)
        keys.append(QString::fromLatin1(row.key));
    return keys;
}

}  // namespace devicewindow
