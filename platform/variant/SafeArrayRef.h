#pragma once

#include "platform/variant/SafeArray.h"

#include <QMetaType>
#include <QVariant>

#include <memory>

namespace platform {

// A VARIANT holding an array by reference: it designates the caller's array.
struct SafeArrayRef {
    std::shared_ptr<const SafeArray> array;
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

}  // namespace platform
