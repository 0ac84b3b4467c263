#pragma once

#include <QString>

namespace shell {

// The program's file and folder dialogs; each answers "" when the operator cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    virtual QString existingFolder(const QString& title, const QString& startFolder) = 0;
    // filter as Qt writes it: "TRC Files (*.trc);;All Files (*)"; an empty startFolder leaves
    // the dialog in the current folder.
    virtual QString openFileName(const QString& title, const QString& filter, const QString& startFolder) = 0;
};

}  // namespace shell
