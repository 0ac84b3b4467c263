#pragma once

#include <QString>

namespace devicewindow {

class FormPlotter;

// The site and alias text boxes: the data folder shown while the site is typed, and the
// cleaned texts handed to the fleet when the operator leaves or confirms a box.
class EditCommands {
public:
    explicit EditCommands(FormPlotter& form) : form_(form) {}

    void onEditChange(const QString& key);
    void onEditEnd(const QString& key);

    // A site or alias usable as a folder name: what a file name cannot hold and control
    // characters dropped, dots and blanks trimmed at both ends; "" when nothing usable is left.
    static QString cleanSiteText(const QString& text);

private:
    void siteEnded();
    void aliasEnded();

    FormPlotter& form_;
};

}  // namespace devicewindow
