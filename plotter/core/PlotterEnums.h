/*
 * Groups the automation interface's enumerations in one Qt gadget, so their names and values can
 * be looked up at run time through the meta-object without a QObject instance. Each enum has a
 * fixed 32-bit signed type and explicit numbers, so reordering enumerators leaves their values
 * unchanged.
 */
#pragma once

#include <QObject>

#include <cstdint>

namespace plotter {

// The enumerations of the plotter's automation interface, with their published values.
class PlotterEnums {
    Q_GADGET

public:
    // These enums are unscoped, so all their enumerators share the class scope and no name may
    // occur twice.
    enum ENUM_GAINTYPE : int32_t { ABSOLUTE = 0, RELATIVE = 1 };
    Q_ENUM(ENUM_GAINTYPE)
    enum ENUM_BUTTON : int32_t { BUTTON_LEFT = 0, BUTTON_MIDDLE = 1, BUTTON_RIGHT = 2 };
    Q_ENUM(ENUM_BUTTON)
    enum ENUM_BACKSTYLE : int32_t { TRANSPARENT = 0, OPAQUE = 1 };
    Q_ENUM(ENUM_BACKSTYLE)
    enum EnumAppearance : int32_t { Flat = 0, _3D = 1 };
    // Q_ENUM has to follow the enum it registers. The underscore in _3D is needed because an
    // identifier cannot start with a digit.
    Q_ENUM(EnumAppearance)
    enum TEXT_ORIENTATION : int32_t { TEXT_ROTATE_0 = 0, TEXT_ROTATE_90CW = 1, TEXT_ROTATE_90CCW = 2 };
    Q_ENUM(TEXT_ORIENTATION)
    enum TEXT_ALIGNMENT_HOR : int32_t {
        TEXT_ALIGN_LEFT = 0,
        TEXT_ALIGN_RIGHT = 1,
        // The HOR suffix keeps this name distinct from the vertical enum's TEXT_ALIGN_CENTER_VER.
        TEXT_ALIGN_CENTER_HOR = 2
    };
    Q_ENUM(TEXT_ALIGNMENT_HOR)
    enum TEXT_ALIGNMENT_VER : int32_t {
        TEXT_ALIGN_TOP = 0,
        TEXT_ALIGN_BOTTOM = 1,
        TEXT_ALIGN_CENTER_VER = 2
    };
    Q_ENUM(TEXT_ALIGNMENT_VER)
    enum LABEL_LINKTYPE : int32_t { TO_CONTROL_RECT = 0, TO_AXES = 1 };
    Q_ENUM(LABEL_LINKTYPE)
    enum OBJECT_ORIENTATION : int32_t { X_AXIS = 0, Y_AXIS = 1 };
    Q_ENUM(OBJECT_ORIENTATION)
    enum LABEL_POSITION : int32_t { PAGE_BEGIN = 0, PAGE_END = 1 };
    Q_ENUM(LABEL_POSITION)
    enum TRACE_TYPE : int32_t {
        TRACE_LINE = 0,
        TRACE_FILLED = 1,
        TRACE_WIGGLE_UP = 2,
        TRACE_WIGGLE_DOWN = 3
    };
    Q_ENUM(TRACE_TYPE)
    enum ENUM_GRID_STYLE : int32_t { DOT = 0, DASH = 1, DASHDOT = 2, DASHDOTDOT = 3, CIRCLE = 4 };
    Q_ENUM(ENUM_GRID_STYLE)
    enum ENUM_GRID_TYPE : int32_t { LINEAR = 0, LOG10 = 1 };
    Q_ENUM(ENUM_GRID_TYPE)
};

}  // namespace plotter
