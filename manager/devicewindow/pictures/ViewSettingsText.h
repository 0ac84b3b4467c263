#pragma once

#include <QString>

#include <memory>

class QLabel;
class QWidget;

namespace shell {
class ToolSet;
}

namespace devicewindow {

// The view settings printed bold at the top left of the trace picture for a full-screen
// picture, which shows no toolbar; gone again when this goes.
class ViewSettingsText {
public:
    ViewSettingsText(QWidget& picture, const shell::ToolSet& tools);
    ~ViewSettingsText();
    ViewSettingsText(const ViewSettingsText&) = delete;
    ViewSettingsText& operator=(const ViewSettingsText&) = delete;

    // The seconds, the velocity gain and the divisions, each followed by " - ".
    static QString scalesLine(const shell::ToolSet& tools);
    // " " and which way the traces run.
    static QString orientationLine(const shell::ToolSet& tools);

private:
    std::unique_ptr<QLabel> label_;
};

}  // namespace devicewindow
