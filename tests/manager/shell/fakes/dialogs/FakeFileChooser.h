#pragma once

#include "manager/shell/browser/FileChooser.h"

#include <QStringList>

namespace shelltest {

// Answers every dialog with the next scripted path ("" when none is left) and keeps what the
// open dialogs were asked.
class FakeFileChooser final : public shell::FileChooser {
public:
    QStringList answers;
    QStringList titles;
    QStringList filters;
    QStringList startFolders;

    QString openFileName(const QString& title, const QString& filter, const QString& startFolder) override
    {
        titles.append(title);
        filters.append(filter);
        startFolders.append(startFolder);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString existingFolder(const QString& title, const QString&) override
    {
        titles.append(title);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

}  // namespace shelltest
