#pragma once

#include "manager/shell/browser/FileChooser.h"

#include <QStringList>

namespace shelltest {

// Answers every dialog with the next scripted path ("" when none is left) and keeps the titles.
class FakeFileChooser final : public shell::FileChooser {
public:
    QStringList answers;
    QStringList titles;
    QStringList filters;

    QString openFileName(const QString& title, const QString& filter) override
    {
        titles.append(title);
        filters.append(filter);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QString existingFolder(const QString& title, const QString&) override
    {
        titles.append(title);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

}  // namespace shelltest
