#pragma once

#include "manager/shell/tools/ToolKind.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace shell {

// One tool: its action, shared by every bar and menu that shows it, and the state the
// program keeps for it. Setters change the state only; what the operator does is reported by
// the ToolSet.
class Tool {
public:
    static constexpr int kDefaultWidth = 75;

    Tool(QString key, ToolKind kind, QAction* action);

    const QString& key() const { return key_; }
    ToolKind kind() const { return kind_; }
    QAction& action() const { return *action_; }

    // The enabled state as set, also while the tool is hidden (its action then reports itself
    // disabled).
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isVisible() const;
    void setVisible(bool visible);
    // A state button's state; other kinds are never pressed.
    bool isPressed() const;
    void setPressed(bool pressed);
    QString caption() const;
    void setCaption(const QString& caption);
    // The tooltip as set: empty when none was given.
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& text);
    // Where the program's customisation lists the tool ("Channels", "Acquisition", ...).
    const QString& category() const { return category_; }
    void setCategory(const QString& category) { category_ = category; }
    // The width of the tool's control on a bar in pixels: a combo's list, a text box or a
    // label; buttons keep the size of their caption or picture. A combo is never narrower
    // than its longest entry or its text while none is selected.
    int width() const { return width_; }
    void setWidth(int pixels);
    // Widens a combo to its entries after they or its text changed.
    void fitWidth();
    // Widens a label tool to its caption, never below its width.
    void fitCaption();
    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    const QVariant& value() const { return value_; }
    void setValue(const QVariant& value) { value_ = value; }

    // Combos.
    QComboBox* combo() const { return combo_; }
    QStringList entries() const;
    int index() const;
    // Texts. A combo's text is its selected entry, or the text it shows while none is selected.
    QLineEdit* lineEdit() const { return lineEdit_; }
    QString text() const;
    // A text box's maximum length in characters; 0 for no limit of the program's own.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int characters);

    void attachCombo(QComboBox* combo) { combo_ = combo; }
    void attachLineEdit(QLineEdit* edit) { lineEdit_ = edit; }
    // The label that shows the caption: a label tool's own, or the one beside a control.
    void attachLabel(QLabel* label) { label_ = label; }

private:
    // The combo, text box or label the tool puts on a bar; null for buttons.
    QWidget* control() const;
    // The width that shows the combo's longest text whole beside its arrow.
    int comboWidthForTexts() const;

    QString key_;
    ToolKind kind_;
    QAction* action_;
    QComboBox* combo_ = nullptr;
    QLineEdit* lineEdit_ = nullptr;
    QLabel* label_ = nullptr;
    bool enabled_ = true;
    QString toolTip_;
    QString category_;
    int width_ = kDefaultWidth;
    int maxLength_ = 0;
    QString tag_;
    QVariant value_;
};

}  // namespace shell
