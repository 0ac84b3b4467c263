#pragma once

#include "platform/variant/SafeArray.h"

#include <QMetaType>
#include <QVariant>

#include <memory>

namespace platform {

// A VARIANT holding an array by reference: it designates the caller's array, which a member
// that fills an array writes into.
struct SafeArrayRef {
    std::shared_ptr<SafeArray> array;
};

// The array a variant designates, the reference followed first; null for anything else.
inline const SafeArray* safeArrayIn(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<SafeArrayRef>()) {
        return static_cast<const SafeArrayRef*>(value.constData())->array.get();
    }
    if (value.metaType() == QMetaType::fromType<SafeArray>()) {
        return static_cast<const SafeArray*>(value.constData());
    }
    return nullptr;
}

// The caller's array a by-reference variant designates, to be written; null for anything else.
inline SafeArray* safeArrayOut(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<SafeArrayRef>()) {
        return static_cast<const SafeArrayRef*>(value.constData())->array.get();
    }
    return nullptr;
}

}  // namespace platform
