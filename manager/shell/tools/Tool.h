#pragma once

#include "manager/shell/tools/ToolKind.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace shell {

// One tool: its action, shared by every bar and menu that shows it, and the state the
// program keeps for it. Setters change the state only; what the operator does is reported by
// the ToolSet.
class Tool {
public:
    Tool(QString key, ToolKind kind, QAction* action);

    const QString& key() const { return key_; }
    ToolKind kind() const { return kind_; }
    QAction& action() const { return *action_; }

    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isVisible() const;
    void setVisible(bool visible);
    // A state button's state; other kinds are never pressed.
    bool isPressed() const;
    void setPressed(bool pressed);
    QString caption() const;
    void setCaption(const QString& caption);
    QString toolTip() const;
    void setToolTip(const QString& text);
    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    const QVariant& value() const { return value_; }
    void setValue(const QVariant& value) { value_ = value; }

    // Combos.
    QComboBox* combo() const { return combo_; }
    QStringList entries() const;
    int index() const;
    // Texts.
    QLineEdit* lineEdit() const { return lineEdit_; }
    QString text() const;

    void attachCombo(QComboBox* combo) { combo_ = combo; }
    void attachLineEdit(QLineEdit* edit) { lineEdit_ = edit; }
    void attachLabel(QLabel* label) { label_ = label; }

private:
    QString key_;
    ToolKind kind_;
    QAction* action_;
    QComboBox* combo_ = nullptr;
    QLineEdit* lineEdit_ = nullptr;
    QLabel* label_ = nullptr;
    QString tag_;
    QVariant value_;
};

}  // namespace shell
