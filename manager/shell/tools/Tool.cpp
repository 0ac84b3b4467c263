/*
 * Joins a QAction with the widget that may present it: a combo box, a line edit or a label.
 * Visibility, the pressed state and the caption are kept in the action, while width, tool tip and
 * text limit go to the widget when there is one. The requested width is remembered, so fitWidth
 * and fitCaption can measure again after texts change.
 */
#include "manager/shell/tools/Tool.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace shell {

namespace {

// A line edit's own limit, which no tool lifts.
constexpr int kLineEditLimit = 32767;

}  // namespace

// The action must not be null and must outlive the tool, since the methods use it without a test.
Tool::Tool(QString key, ToolKind kind, QAction* action) : key_(std::move(key)), kind_(kind), action_(action) {}

void Tool::setEnabled(bool enabled)
{
    enabled_ = enabled;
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
    // Tool buttons display the icon text, so it is set along with the action's text.
    action_->setIconText(caption);
    if (label_)
        label_->setText(caption);
}

void Tool::setToolTip(const QString& text)
{
    toolTip_ = text;
    action_->setToolTip(text);
    if (QWidget* shown = control())
        shown->setToolTip(text);
}

void Tool::setWidth(int pixels)
{
    width_ = pixels;
    if (combo_)
        fitWidth();
    else if (QWidget* shown = control())
        shown->setFixedWidth(pixels);
}

void Tool::fitWidth()
{
    // The set width is a minimum here: with 80 set and texts needing 95 the box gets 95, with 120
    // set it gets 120.
    if (combo_)
        combo_->setFixedWidth(std::max(width_, comboWidthForTexts()));
}

// In some fonts the last glyph's ink reaches past the text's advance: the label keeps one clear
// column after the ink, so no letter is cut and the next tool never touches it.
void Tool::fitCaption()
{
    if (kind_ != ToolKind::Label || !label_)
        return;
    // right() is the last inked column, so 1 makes it a width and 1 more leaves the clear column:
    // ink ending at column 41 gives 43.
    const int ink = label_->fontMetrics().boundingRect(label_->text()).right() + 2;
    label_->setFixedWidth(std::max({width_, label_->sizeHint().width(), ink}));
}

int Tool::comboWidthForTexts() const
{
    const QFontMetrics metrics = combo_->fontMetrics();
    int widest = metrics.horizontalAdvance(combo_->placeholderText());
    for (int i = 0; i < combo_->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo_->itemText(i)));
    // The style adds the frame and the arrow to the widest text.
    QStyleOptionComboBox option;
    option.initFrom(combo_);
    option.editable = combo_->isEditable();
    option.frame = combo_->hasFrame();
    return combo_->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), combo_)
        .width();
}

void Tool::setMaxLength(int characters)
{
    maxLength_ = characters;
    // Zero or less removes the tool's own limit.
    if (lineEdit_)
        lineEdit_->setMaxLength(characters > 0 ? characters : kLineEditLimit);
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
    // With nothing selected the placeholder is returned; index() gives -1 then and tells the two
    // cases apart.
    if (combo_)
        return combo_->currentIndex() >= 0 ? combo_->currentText() : combo_->placeholderText();
    return lineEdit_ ? lineEdit_->text() : QString();
}

QWidget* Tool::control() const
{
    if (combo_)
        return combo_;
    if (lineEdit_)
        return lineEdit_;
    // A label belonging to a tool of another kind does not count as its control.
    return kind_ == ToolKind::Label ? label_ : nullptr;
}

}  // namespace shell
