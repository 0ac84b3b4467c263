#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What a text that cleans down to nothing becomes.
inline constexpr char16_t kFallbackPathPart[] = u"_";

// Makes a text (a site, an alias, a serial number, an id read from a file) safe as one folder or
// file name: drops \ / : * ? " < > | and every code point that prints nothing (controls C0 and
// C1, format characters, line and paragraph separators, lone surrogates, non-characters), then
// trims dots and blanks at both ends. So the result is never ".", ".." or empty; a text that would be becomes kFallbackPathPart.
QString cleanPathPart(const QString& text);

// True when path is root itself or lies below it once both are resolved: relative paths against
// the working folder, "." and ".." by the folders they name, symbolic links by their targets.
// Parts that do not exist yet are taken as they are written, so the check also holds for files
// about to be created. A dangling link or an empty text is never under a root.
bool isUnderRoot(const QString& root, const QString& path);

// root/part1/part2/..., each part cleaned by cleanPathPart(); empty when the result would not be
// under root (a link below root leading elsewhere) or root is empty.
QString joinUnderRoot(const QString& root, const QStringList& parts);

}  // namespace platform
