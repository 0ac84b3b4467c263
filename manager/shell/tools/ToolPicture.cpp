/*
 * Turns a tool's key into the icon its button shows. A constant table gives each key a symbol to
 * draw and, for some keys, an icon theme name. The first call of ToolPicture::of builds a hash of
 * finished icons from the whole table, and later calls just look keys up in it. The choice between
 * theme icon and drawing is thus made once per key, at that first call, and a later theme change
 * does not reopen it.
 */
#include "manager/shell/tools/ToolPicture.h"

#include "manager/shell/tools/ToolSymbol.h"

#include <QHash>

namespace shell {

namespace {

// The strings are literals, so the pointers hold for the life of the process. An unused themeName
// has to be "" and not null, because themed() reads its first character without a null test.
struct Picture {
    const char* key;
    Symbol symbol;
    const char* letter;  // Symbol::Letter's
    // The icon theme's name; "" where the picture is drawn only (a state the theme's icon
    // could not show, or no fitting name).
    const char* themeName;
};

// Keys may share a symbol, but a key needs a single row: the hash is filled in this order, and a
// second row with the same key would replace the first.
constexpr Picture kPictures[] = {
    {"ID_SecondDown", Symbol::Minus, "", "list-remove"},
    {"ID_SecondUp", Symbol::Plus, "", "list-add"},
    {"ID_GainViewVelDown", Symbol::Minus, "", "list-remove"},
    {"ID_GainViewVelUp", Symbol::Plus, "", "list-add"},
    {"ID_GridDown", Symbol::Minus, "", "list-remove"},
    {"ID_GridUp", Symbol::Plus, "", "list-add"},
    {"ID_GainViewAccDown", Symbol::Minus, "", "list-remove"},
    {"ID_GainViewAccUp", Symbol::Plus, "", "list-add"},
    {"ID_ChannelsDown", Symbol::Minus, "", "list-remove"},
    {"ID_ChannelsUp", Symbol::Plus, "", "list-add"},
    {"ID_FirstChannelDown", Symbol::Minus, "", "list-remove"},
    {"ID_FirstChannelUp", Symbol::Plus, "", "list-add"},
    {"ID_ToolBarUpDown", Symbol::ChevronsUp, "", ""},
    {"ID_ViewTraces", Symbol::Wave, "", ""},
    {"ID_MeanViewTraces", Symbol::MeanWave, "", ""},
    {"ID_SetAlarms", Symbol::Bell, "", ""},
    {"ID_Alert", Symbol::Letter, "!", ""},
    {"ID_SetClock", Symbol::Clock, "", ""},
    {"ID_Radio", Symbol::Antenna, "", ""},
    {"ID_High", Symbol::Letter, "H", ""},
    {"ID_Low", Symbol::Letter, "L", ""},
    {"ID_Accelerometer", Symbol::Letter, "A", ""},
    {"ID_Trigger", Symbol::Letter, "T", ""},
    {"ID_Acquire", Symbol::Play, "", ""},
    {"ID_Play", Symbol::Play, "", ""},
    {"ID_Save", Symbol::Record, "", "media-record"},
    {"ID_SaveOnZelvark", Symbol::RecordOnDevice, "", ""},
    {"ID_SaveOnHardDisk", Symbol::Disk, "", "document-save"},
    {"ID_ExpFile", Symbol::Export, "", ""},
    {"ID_ExportFile", Symbol::Export, "", ""},
    {"ID_Import", Symbol::Import, "", ""},
    {"ID_ImportSiteNumber", Symbol::Import, "", ""},
    {"ID_Beep", Symbol::Speaker, "", "audio-volume-high"},
    {"ID_ButtonDown", Symbol::ArrowDown, "", "go-down"},
    {"ID_ButtonUp", Symbol::ArrowUp, "", "go-up"},
    {"ID_ButtonLeft", Symbol::ArrowLeft, "", "go-previous"},
    {"ID_ButtonRight", Symbol::ArrowRight, "", "go-next"},
    {"ID_Open", Symbol::Folder, "", "document-open"},
    {"ID_Explorer", Symbol::Folder, "", "folder-open"},
    {"ID_Back", Symbol::Back, "", "media-seek-backward"},
    {"ID_Next", Symbol::Next, "", "media-seek-forward"},
    {"ID_BaseLine", Symbol::FilterFlat, "", ""},
    {"ID_Notch", Symbol::FilterNotch, "", ""},
    {"ID_HighPass01", Symbol::FilterHigh, "", ""},
    {"ID_BandPass", Symbol::FilterBand, "", ""},
    {"ID_Filter", Symbol::FilterBand, "", ""},
    {"ID_LowPass", Symbol::FilterLow, "", ""},
    {"ID_FullScreen", Symbol::FullScreen, "", "view-fullscreen"},
    {"ID_Threshold", Symbol::Threshold, "", ""},
    {"ID_BandV", Symbol::BandVertical, "", ""},
    {"ID_BandH", Symbol::BandHorizontal, "", ""},
    {"ID_GridDivision", Symbol::Grid, "", ""},
    {"ID_SubGridDivision", Symbol::SubGrid, "", ""},
    {"ID_Snapshot", Symbol::Camera, "", "camera-photo"},
    {"ID_MovingTraces", Symbol::MovingWave, "", ""},
    {"ID_Rotate", Symbol::Rotate, "", "object-rotate-right"},
    {"ID_HorizontalUp", Symbol::SplitUp, "", ""},
    {"ID_HorizontalDown", Symbol::SplitDown, "", ""},
    {"ID_Normalize", Symbol::Normalize, "", ""},
    {"ID_Wiggle", Symbol::Wiggle, "", ""},
    {"ID_Link", Symbol::DeviceList, "", ""},
    {"ID_AllWindows", Symbol::Windows, "", ""},
    {"ID_Log", Symbol::LogLines, "", ""},
    {"ID_Schedule", Symbol::Calendar, "", "x-office-calendar"},
};

// A theme icon counts only when it draws at a toolbar's size: a theme may list icons whose
// files this system cannot read.
QIcon themed(const char* name, const QIcon& drawn)
{
    // The empty name is tested first, so no theme is asked about it. ID_Play stays a drawing this
    // way and keeps a picture that changes while pressed.
    if (!*name || !QIcon::hasThemeIcon(QString::fromLatin1(name)))
        return drawn;
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    return icon.pixmap(ToolSymbol::kLarge).isNull() ? drawn : icon;
}

}  // namespace

// Drawn once for the process: every device window shows the same keys.
QIcon ToolPicture::of(const QString& key)
{
    // Runs on the first call and creates pixmaps, so that call has to come after the
    // QGuiApplication exists.
    static const QHash<QString, QIcon> byKey = [] {
        QHash<QString, QIcon> table;
        for (const Picture& picture : kPictures) {
            // The symbol is drawn before themed() runs, so the fallback is ready even for rows
            // where the theme's icon wins.
            table.insert(QString::fromLatin1(picture.key),
                themed(picture.themeName, ToolSymbol::icon(picture.symbol, QString::fromLatin1(picture.letter))));
        }
        return table;
    }();
    // A key outside the table gives a default-constructed QIcon, which is null, and is not added
    // to the hash.
    return byKey.value(key);
}

}  // namespace shell
