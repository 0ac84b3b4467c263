/*
 * Builds a two-line text from the state of the toolbar's tools and lays it over the top left
 * corner of the picture as a child label. The tools are read once, in the constructor, so later
 * changes do not reach the text.
 */
#include "manager/devicewindow/pictures/ViewSettingsText.h"

#include "manager/shell/tools/ToolSet.h"

#include <QLabel>

namespace devicewindow {

namespace {

constexpr const char* kScaleLists[] = {"ID_Second", "ID_GainViewVel", "ID_Grid"};

// By rotated, then moving traces.
constexpr const char* kOrientations[2][2] = {
    {"Orientation trace: left to right", "Orientation trace: right to left"},
    {"Orientation trace: bottom to up", "Orientation trace: Up to bottom"},
};

bool pressed(const shell::ToolSet& tools, const char* key)
{
    return tools.tool(QString::fromLatin1(key)).isPressed();
}

}  // namespace

// Both the parent widget and label_ would delete the label, so this object must be destroyed
// before the picture.
ViewSettingsText::ViewSettingsText(QWidget& picture, const shell::ToolSet& tools)
    : label_(std::make_unique<QLabel>(scalesLine(tools) + u'\n' + orientationLine(tools), &picture))
{
    label_->setObjectName(QStringLiteral("PictureViewSettings"));
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    label_->setAutoFillBackground(true);
    label_->setBackgroundRole(QPalette::Window);
    label_->setForegroundRole(QPalette::WindowText);
    label_->move(0, 0);
    // Sized after the bold font is set, because the size depends on the font.
    label_->adjustSize();
    label_->show();
}

ViewSettingsText::~ViewSettingsText() = default;

QString ViewSettingsText::scalesLine(const shell::ToolSet& tools)
{
    QString line;
    for (const char* key : kScaleLists)
        line += tools.tool(QString::fromLatin1(key)).text() + QStringLiteral(" - ");
    return line;
}

QString ViewSettingsText::orientationLine(const shell::ToolSet& tools)
{
    // Each tool gives one index: not rotated but moving picks [0][1], right to left.
    const int rotated = pressed(tools, "ID_Rotate") ? 1 : 0;
    const int moving = pressed(tools, "ID_MovingTraces") ? 1 : 0;
    return u' ' + QString::fromLatin1(kOrientations[rotated][moving]);
}

}  // namespace devicewindow
