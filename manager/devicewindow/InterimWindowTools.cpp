/*
 * Fills gaps in a tool set from a fixed table of keys and kinds. Each key is looked up first and
 * added only when it is absent, so tools already defined keep their kind and a second call on the
 * same set changes nothing. The table is only read; the one thing changed is the set passed in.
 */
#include "manager/devicewindow/InterimWindowTools.h"

#include "manager/shell/tools/ToolSet.h"

namespace devicewindow {

namespace {

// The key points at a string literal, which lives as long as the program, so an entry owns
// nothing.
struct Entry {
    const char* key;
    shell::ToolKind kind;
};

// The first twelve keys are the ones in ToolState::channelToolKeys, which are looked up by text,
// so a spelling changed here has to be changed there too. ToolState picks them by its own array,
// not by their place here.
constexpr Entry kTools[] = {
    {"ID_North_Hi", shell::ToolKind::StateButton}, {"ID_East_Hi", shell::ToolKind::StateButton},
    {"ID_Up_Hi", shell::ToolKind::StateButton}, {"ID_North_Low", shell::ToolKind::StateButton},
    {"ID_East_Low", shell::ToolKind::StateButton}, {"ID_Up_Low", shell::ToolKind::StateButton},
    {"ID_X", shell::ToolKind::StateButton}, {"ID_Y", shell::ToolKind::StateButton},
    {"ID_Z", shell::ToolKind::StateButton}, {"ID_T", shell::ToolKind::StateButton},
    {"ID_G", shell::ToolKind::StateButton}, {"ID_S", shell::ToolKind::StateButton},
    {"ID_Threshold", shell::ToolKind::StateButton}, {"ID_SetAlarms", shell::ToolKind::StateButton},
    {"ID_Acquire", shell::ToolKind::StateButton}, {"ID_Save", shell::ToolKind::StateButton},
    {"ID_SaveOnZelvark", shell::ToolKind::StateButton}, {"ID_ExpFile", shell::ToolKind::StateButton},
    {"ID_ViewTraces", shell::ToolKind::StateButton}, {"ID_GridDivision", shell::ToolKind::StateButton},
    {"ID_SubGridDivision", shell::ToolKind::StateButton}, {"ID_ToolBarUpDown", shell::ToolKind::StateButton},
    {"ID_MovingTraces", shell::ToolKind::StateButton}, {"ID_Rotate", shell::ToolKind::StateButton},
    {"ID_Lock", shell::ToolKind::StateButton}, {"ID_BandH", shell::ToolKind::StateButton},
    {"ID_BandV", shell::ToolKind::StateButton}, {"ID_TriggerLine", shell::ToolKind::StateButton},
    {"ID_Notch", shell::ToolKind::StateButton}, {"ID_HighPass01", shell::ToolKind::StateButton},
    {"ID_BandPass", shell::ToolKind::StateButton}, {"ID_LowPass", shell::ToolKind::StateButton},
    {"ID_BaseLine", shell::ToolKind::StateButton}, {"ID_Wiggle", shell::ToolKind::StateButton},
    {"ID_Normalize", shell::ToolKind::StateButton}, {"ID_Back", shell::ToolKind::Button},
    {"ID_Play", shell::ToolKind::Button}, {"ID_Next", shell::ToolKind::Button}, {"ID_SetClock", shell::ToolKind::Button},
    {"ID_Explorer", shell::ToolKind::Button}, {"ID_ExportFile", shell::ToolKind::Button},
    {"ID_FileName", shell::ToolKind::Label}, {"ID_RelativeTime", shell::ToolKind::Label},
    {"ID_AbsoluteTime", shell::ToolKind::Label}, {"ID_LengthTime", shell::ToolKind::Label},
    {"ID_Second", shell::ToolKind::Combo}, {"ID_Grid", shell::ToolKind::Combo},
    {"ID_Site", shell::ToolKind::Text}, {"ID_Alias", shell::ToolKind::Text},
};

}  // namespace

void addInterimWindowTools(shell::ToolSet& tools)
{
    for (const Entry& entry : kTools) {
        const QString key = QString::fromLatin1(entry.key);
        // Without this test a tool from the toolbar definition would be added a second time under
        // the same key.
        if (!tools.has(key))
            tools.add(key, entry.kind, QString());
    }
}

}  // namespace devicewindow
