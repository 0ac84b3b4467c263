/*
 * Turns a member name and a reason into a thrown DispatchError. The public reporters choose the
 * code and build a source line from the class name, then hand over to raise; the memory report
 * throws on its own. None of them returns, so callers need no fallback value.
 */
#include "plotter/core/ErrorManager.h"

#include "platform/dispatch/DispatchError.h"

#include <utility>

namespace plotter {

ErrorManager::ErrorManager(QString className) : className_(std::move(className)) {}

void ErrorManager::propertyError(const QString& property, const QString& text) const {
    raise(kInvalidPropertyValue, sourceLine(QStringLiteral("property"), property), text);
}

void ErrorManager::methodError(const QString& method, const QString& text) const {
    raise(kInvalidProcedureCall, sourceLine(QStringLiteral("method"), method), text);
}

void ErrorManager::methodMemoryError(const QString& method) const {
    const QString source = sourceLine(QStringLiteral("method"), method);
    // There is no reason text here, so the source line serves as the description too.
    throw platform::dispatch::DispatchError(kOutOfMemory, source, source);
}

void ErrorManager::methodOverflowError(const QString& method, const QString& text) const {
    raise(kOverflow, sourceLine(QStringLiteral("method"), method), text);
}

// Plain concatenation: a caller's text is never used as a format.
QString ErrorManager::sourceLine(const QString& memberKind, const QString& member) const {
    return QStringLiteral("Source: class [") + className_ + QStringLiteral("], ") + memberKind +
           QStringLiteral(" [") + member + QStringLiteral("].");
}

void ErrorManager::raise(uint32_t code, const QString& source, const QString& text) {
    // The closing full stop is added here, so callers pass "invalid index" and the last line reads
    // "Error: invalid index."
    throw platform::dispatch::DispatchError(
        code, source, source + QStringLiteral("\nError: ") + text + QStringLiteral("."));
}

}  // namespace plotter
