#include "manager/shell/tools/Tool.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace shell {

Tool::Tool(QString key, ToolKind kind, QAction* action) : key_(std::move(key)), kind_(kind), action_(action) {}

bool Tool::isEnabled() const
{
    return action_->isEnabled();
}

void Tool::setEnabled(bool enabled)
{
    action_->setEnabled(enabled);
}

bool Tool::isVisible() const
{
    return action_->isVisible();
}

void Tool::setVisible(bool visible)
{
    action_->setVisible(visible);
}

bool Tool::isPressed() const
{
    return action_->isCheckable() && action_->isChecked();
}

void Tool::setPressed(bool pressed)
{
    if (action_->isCheckable())
        action_->setChecked(pressed);
}

QString Tool::caption() const
{
    return action_->text();
}

void Tool::setCaption(const QString& caption)
{
    action_->setText(caption);
    action_->setIconText(caption);
    if (label_)
        label_->setText(caption);
}

QString Tool::toolTip() const
{
    return action_->toolTip();
}

void Tool::setToolTip(const QString& text)
{
    action_->setToolTip(text);
}

QStringList Tool::entries() const
{
    QStringList list;
    if (combo_) {
        for (int i = 0; i < combo_->count(); ++i)
            list.append(combo_->itemText(i));
    }
    return list;
}

int Tool::index() const
{
    return combo_ ? combo_->currentIndex() : -1;
}

QString Tool::text() const
{
    return lineEdit_ ? lineEdit_->text() : QString();
}

}  // namespace shell
