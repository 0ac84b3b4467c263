#pragma once

#include <QIcon>
#include <QString>

namespace shell {

// The picture a button shows in place of its caption, by the tool's key: the same key shows
// the same picture in every window. The desktop's icon theme gives it where the theme has a
// fitting icon, a drawing otherwise. Tools meant to show their caption have none.
class ToolPicture {
public:
    // Null for a key without a picture.
    static QIcon of(const QString& key);
};

}  // namespace shell
