#pragma once

#include <QIcon>
#include <QPixmap>

namespace shell {

// The drawn pictures of the tool buttons, in a 16 x 16 design scaled to the size asked for.
// A state button's picture may differ while it is pressed.
enum class Symbol {
    Plus,
    Minus,
    ChevronsUp,
    Wave,
    MeanWave,
    MovingWave,
    Wiggle,
    Bell,
    Clock,
    Antenna,
    Play,
    Record,
    RecordOnDevice,
    Disk,
    Export,
    Import,
    Speaker,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Back,
    Next,
    Folder,
    FilterFlat,
    FilterNotch,
    FilterHigh,
    FilterBand,
    FilterLow,
    FullScreen,
    Threshold,
    BandVertical,
    BandHorizontal,
    Grid,
    SubGrid,
    Camera,
    Rotate,
    SplitUp,
    SplitDown,
    Normalize,
    DeviceList,
    Windows,
    LogLines,
    Calendar,
    Letter,
};

class ToolSymbol {
public:
    // The sizes drawn: a menu's and a toolbar's.
    static constexpr int kSmall = 16;
    static constexpr int kLarge = 24;

    // letter is used by Symbol::Letter only: a letter badge in the alarm colour.
    static QIcon icon(Symbol symbol, const QString& letter = {});
    static QPixmap draw(Symbol symbol, int size, bool pressed, const QString& letter = {});
};

}  // namespace shell
