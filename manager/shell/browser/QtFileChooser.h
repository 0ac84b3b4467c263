#pragma once

#include "manager/shell/browser/FileChooser.h"

class QWidget;

namespace shell {

// Qt's own widget dialogs rather than the desktop's, so that they look the same everywhere and
// tests can type into them.
class QtFileChooser final : public FileChooser {
public:
    explicit QtFileChooser(QWidget* owner) : owner_(owner) {}

    QString existingFolder(const QString& title, const QString& startFolder) override;
    QString openFileName(const QString& title, const QString& filter, const QString& startFolder) override;

private:
    QWidget* owner_;
};

}  // namespace shell
