#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The array a VARIANT carries: the element type as its automation type number, the dimensions
// in declaration order and the elements' bytes in column-major order (the first index varies
// fastest). Nothing here trusts the header: callers ask isWhole() before reading elements.
class SafeArray {
public:
    // Automation type numbers of the element types met in practice.
    enum ElementType : uint16_t {
        I2 = 2,
        I4 = 3,
        R4 = 4,
        R8 = 5,
        Date = 7,
        BStr = 8,
        Bool = 11,
        Variant = 12,
        UI1 = 17,
    };

    struct Dimension {
        uint32_t count = 0;
        int32_t lowerBound = 0;
    };

    SafeArray() = default;
    SafeArray(uint16_t elementType, std::vector<Dimension> dimensions, QByteArray data)
        : elementType_(elementType), dimensions_(std::move(dimensions)), data_(std::move(data)) {}

    // An array whose bytes are the given values, as a caller builds one.
    template <typename T>
    static SafeArray of(uint16_t elementType, std::vector<Dimension> dimensions,
                        const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        QByteArray bytes(static_cast<qsizetype>(values.size() * sizeof(T)), Qt::Uninitialized);
        if (!values.empty()) {
            std::memcpy(bytes.data(), values.data(), values.size() * sizeof(T));
        }
        return SafeArray(elementType, std::move(dimensions), std::move(bytes));
    }

    uint16_t elementType() const { return elementType_; }
    const std::vector<Dimension>& dimensions() const { return dimensions_; }
    const QByteArray& data() const { return data_; }

    // Bytes per element of the types whose elements are plain values; 0 for the others.
    static int64_t elementSize(uint16_t type) {
        switch (type) {
        case UI1:
            return 1;
        case I2:
        case Bool:
            return 2;
        case I4:
        case R4:
            return 4;
        case R8:
        case Date:
            return 8;
        case Variant:
            return 16;
        default:
            return 0;
        }
    }

    // The product of the element counts, or nothing when it does not fit in 63 bits.
    std::optional<int64_t> elementCount() const {
        int64_t total = 1;
        for (const Dimension& d : dimensions_) {
            if (d.count != 0 && total > std::numeric_limits<int64_t>::max() / d.count) {
                return std::nullopt;
            }
            total *= d.count;
        }
        return total;
    }

    // True when the data holds exactly the elements the dimensions announce.
    bool isWhole() const {
        const std::optional<int64_t> count = elementCount();
        const int64_t size = elementSize(elementType_);
        if (!count || size == 0 || *count > std::numeric_limits<int64_t>::max() / size) {
            return false;
        }
        return *count * size == static_cast<int64_t>(data_.size());
    }

    // Element `linear` (column-major, counted from the lower bounds) read as T. Only for a
    // whole array whose elements are T-sized, and an index below elementCount().
    template <typename T>
    T at(int64_t linear) const {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, data_.constData() + linear * static_cast<int64_t>(sizeof(T)), sizeof(T));
        return value;
    }

    // Writes element `linear` as T, under the same conditions as at().
    template <typename T>
    void setAt(int64_t linear, T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::memcpy(data_.data() + linear * static_cast<int64_t>(sizeof(T)), &value, sizeof(T));
    }

private:
    uint16_t elementType_ = Variant;
    std::vector<Dimension> dimensions_;
    QByteArray data_;
};

}  // namespace platform
