#include "platform/dispatch/DispatchError.h"

namespace platform::dispatch {

DispatchError::DispatchError(std::uint32_t code, const QString& source, const QString& description)
    : std::runtime_error(description.toStdString()), code_(code), source_(source), description_(description)
{
}

DispatchError::DispatchError(const StandardError& error, const QString& source)
    : DispatchError(error.code, source, QString::fromLatin1(error.description))
{
}

// Defined here so that the type's identity lives in this library, and an error thrown in one
// deliverable is caught as the same type in another.
DispatchError::~DispatchError() = default;

}  // namespace platform::dispatch
