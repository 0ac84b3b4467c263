/*
 * Routes a click on a tool to the object that carries it out, by way of one table. onToolClick
 * finds the row of the key and calls its function with this object; the function picks one of the
 * six command groups held here, the method and any fixed arguments. commandKeys reads the same
 * table, so the keys it lists cannot drift from the commands that exist. A new tool for an
 * existing group therefore needs just a row.
 */
#include "manager/devicewindow/commands/ToolCommands.h"

#include "manager/devicewindow/window/WindowState.h"

namespace devicewindow {

using RemoteKey = AcquisitionCommands::RemoteKey;
using CommandGroup = ChannelCommands::Group;

namespace {

// A tenth of the window's height.
constexpr double kSplitLineStep = 0.1;

}  // namespace

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// Row; whatever they use comes in through c. List rows step by index, so "ID_SecondDown" takes
// "ID_Second" from entry 4 to entry 3. The split line's signs run the other way round: Up passes
// -0.1 and Down 0.1. Both grid tools share gridShow because it reads the two of them together.
// Channel rows pair a key with its number, 0 to 11, and the two must be changed together.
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
    {"ID_SecondDown", [](ToolCommands& c) { c.view_.stepList("ID_Second", -1); }},
    {"ID_SecondUp", [](ToolCommands& c) { c.view_.stepList("ID_Second", 1); }},
    {"ID_GainViewVelDown", [](ToolCommands& c) { c.view_.stepList("ID_GainViewVel", -1); }},
    {"ID_GainViewVelUp", [](ToolCommands& c) { c.view_.stepList("ID_GainViewVel", 1); }},
    {"ID_GainViewAccDown", [](ToolCommands& c) { c.view_.stepList("ID_GainViewAcc", -1); }},
    {"ID_GainViewAccUp", [](ToolCommands& c) { c.view_.stepList("ID_GainViewAcc", 1); }},
    {"ID_GridDown", [](ToolCommands& c) { c.view_.stepList("ID_Grid", -1); }},
    {"ID_GridUp", [](ToolCommands& c) { c.view_.stepList("ID_Grid", 1); }},
    {"ID_GridDivision", [](ToolCommands& c) { c.view_.gridShow(); }},
    {"ID_SubGridDivision", [](ToolCommands& c) { c.view_.gridShow(); }},
    {"ID_Rotate", [](ToolCommands& c) { c.view_.rotate(); }},
    {"ID_MovingTraces", [](ToolCommands& c) { c.view_.movingTraces(); }},
    {"ID_HorizontalUp", [](ToolCommands& c) { c.view_.moveSplitLine(-kSplitLineStep); }},
    {"ID_HorizontalDown", [](ToolCommands& c) { c.view_.moveSplitLine(kSplitLineStep); }},
    {"ID_FullScreen", [](ToolCommands& c) { c.view_.fullScreen(); }},
    {"ID_ToolBarUpDown", [](ToolCommands& c) { c.view_.toolBarHidden(); }},
    {"ID_Snapshot", [](ToolCommands& c) { c.view_.snapshot(); }},
    {"ID_Back", [](ToolCommands& c) { c.view_.back(); }},
    {"ID_Next", [](ToolCommands& c) { c.view_.next(); }},
    {"ID_Explorer", [](ToolCommands& c) { c.folders_.explorer(); }},
    {"ID_FileName", [](ToolCommands& c) { c.folders_.fileName(); }},
    {"ID_North_Hi", [](ToolCommands& c) { c.channels_.channel("ID_North_Hi", 0); }},
    {"ID_East_Hi", [](ToolCommands& c) { c.channels_.channel("ID_East_Hi", 1); }},
    {"ID_Up_Hi", [](ToolCommands& c) { c.channels_.channel("ID_Up_Hi", 2); }},
    {"ID_North_Low", [](ToolCommands& c) { c.channels_.channel("ID_North_Low", 3); }},
    {"ID_East_Low", [](ToolCommands& c) { c.channels_.channel("ID_East_Low", 4); }},
    {"ID_Up_Low", [](ToolCommands& c) { c.channels_.channel("ID_Up_Low", 5); }},
    {"ID_X", [](ToolCommands& c) { c.channels_.channel("ID_X", 6); }},
    {"ID_Y", [](ToolCommands& c) { c.channels_.channel("ID_Y", 7); }},
    {"ID_Z", [](ToolCommands& c) { c.channels_.channel("ID_Z", 8); }},
    {"ID_T", [](ToolCommands& c) { c.channels_.channel("ID_T", 9); }},
    {"ID_G", [](ToolCommands& c) { c.channels_.channel("ID_G", 10); }},
    {"ID_S", [](ToolCommands& c) { c.channels_.channel("ID_S", 11); }},
    {"ID_High", [](ToolCommands& c) { c.channels_.group(CommandGroup::High); }},
    {"ID_Low", [](ToolCommands& c) { c.channels_.group(CommandGroup::Low); }},
    {"ID_Accelerometer", [](ToolCommands& c) { c.channels_.group(CommandGroup::Accelerometer); }},
    {"ID_Trigger", [](ToolCommands& c) { c.channels_.group(CommandGroup::Trigger); }},
    {"ID_SetAlarms", [](ToolCommands& c) { c.channels_.setAlarms(); }},
};

// The groups are kept by value, but RecordingCommands, TransferCommands and FolderCommands hold
// references to the window's parts, as state_ does, so those parts must outlive this object.
ToolCommands::ToolCommands(const WindowState& state, Commands commands)
    : state_(state), acquisition_(std::move(commands.acquisition)), recording_(std::move(commands.recording)),
      transfers_(std::move(commands.transfers)), view_(commands.view), folders_(commands.folders),
      channels_(commands.channels)
{
}

// Searches the table from the top and stops at the first match, so a second row with the same key
// would never run. A key without a row passes through the loop and does nothing.
void ToolCommands::onToolClick(const QString& key)
{
    if (!state_.enableKeys)
        return;
    for (const Row& row : kRows) {
        // The comparison is case-sensitive and builds no QString for the row: "id_save" does not
        // find "ID_Save".
        if (key == QLatin1String(row.key)) {
            row.command(*this);
            return;
        }
    }
}

// Needs no instance, so the keys can be asked for before a window's commands are built. Each call
// makes a new list.
QStringList ToolCommands::commandKeys()
{
    QStringList keys;
    for (const Row& row : kRows)
        keys.append(QString::fromLatin1(row.key));
    return keys;
}

}  // namespace devicewindow
