/*
 * Builds the tools of one window and turns what happens to their actions and widgets into four
 * signals that carry the tool's key. All creation but that of menu headers runs through create(),
 * which makes the action, stores the Tool under its key, adds the control the kind needs and sets
 * the caption last. The later calls find the Tool by key and work on its action, combo or text
 * box; an unknown key throws before anything is changed or reported. Qt's own signals do the
 * reporting, so which of them is connected, and when they are blocked, decides what the program
 * hears.
 */
#include "manager/shell/tools/ToolSet.h"

#include "manager/shell/tools/ToolPicture.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QWidgetAction>

#include <stdexcept>

namespace shell {

ToolSet::ToolSet(QWidget& owner) : QObject(&owner), owner_(owner) {}

ToolSet::~ToolSet() = default;

Tool& ToolSet::add(const QString& key, ToolKind kind, const QString& caption)
{
    return create(key, kind, caption, false);
}

Tool& ToolSet::addWithCaption(const QString& key, ToolKind kind, const QString& caption)
{
    return create(key, kind, caption, kind == ToolKind::Combo || kind == ToolKind::Text);
}

Tool& ToolSet::create(const QString& key, ToolKind kind, const QString& caption, bool captionBeside)
{
    const bool onBarAsWidget = kind == ToolKind::Combo || kind == ToolKind::Text || kind == ToolKind::Label;
    // Combos, text boxes and labels need a QWidgetAction to put their widget on a bar; the cast
    // further down relies on the same three kinds being chosen here.
    QAction* action = onBarAsWidget ? new QWidgetAction(&owner_) : new QAction(&owner_);
    action->setObjectName(key);
    action->setCheckable(kind == ToolKind::StateButton);
    auto owned = std::make_unique<Tool>(key, kind, action);
    Tool& tool = *owned;
    // The map holds pointers, so the reference stays valid while other tools are added. Adding a
    // key again destroys the Tool stored before, and references to that one end with it.
    tools_[key] = std::move(owned);
    QWidget* control = nullptr;
    if (kind == ToolKind::Combo)
        control = makeCombo(tool);
    else if (kind == ToolKind::Text)
        control = makeLineEdit(tool);
    else if (kind == ToolKind::Label)
        control = makeLabel(tool);
    else
        addButton(*action, key);
    if (control)
        static_cast<QWidgetAction*>(action)->setDefaultWidget(captionBeside ? besideCaption(tool, control) : control);
    // Comes after the control is made, because the label that shows the caption is attached only
    // then.
    tool.setCaption(caption);
    return tool;
}

// A button shows its picture where it has one, its caption otherwise; without a tooltip of its
// own the action offers the caption as tooltip.
void ToolSet::addButton(QAction& action, const QString& key)
{
    action.setIcon(ToolPicture::of(key));
    // triggered follows a click, not setChecked, so state changes made by code stay silent. A
    // checkable action has already toggled when it fires, so the receiver sees the new state.
    connect(&action, &QAction::triggered, this, [this, key] { emit toolClicked(key); });
}

Tool& ToolSet::addMenuHeader(const QString& key, QAction* menuAction, const QString& caption)
{
    // triggered is not connected here, so a menu header gives no toolClicked.
    menuAction->setObjectName(key);
    auto owned = std::make_unique<Tool>(key, ToolKind::Button, menuAction);
    Tool& tool = *owned;
    tools_[key] = std::move(owned);
    tool.setCaption(caption);
    return tool;
}

bool ToolSet::has(const QString& key) const
{
    return tools_.count(key) != 0;
}

Tool& ToolSet::tool(const QString& key) const
{
    const auto found = tools_.find(key);
    if (found == tools_.end())
        throw std::out_of_range("no tool " + key.toStdString());
    return *found->second;
}

QStringList ToolSet::keys() const
{
    QStringList list;
    for (const auto& entry : tools_)
        list.append(entry.first);
    return list;
}

void ToolSet::setPressed(const QString& key, bool pressed, bool asClick)
{
    // The state is set before the signal, so a receiver that asks for it gets the new one.
    tool(key).setPressed(pressed);
    if (asClick)
        emit toolClicked(key);
}

void ToolSet::setComboEntries(const QString& key, const QStringList& entries)
{
    Tool& found = tool(key);
    QComboBox* combo = found.combo();
    if (!combo)
        return;
    // Clearing the list and filling it can each move the index, for instance to entry 0 when the
    // first entry arrives. Unblocked, that would reach the program as a choice; the block lasts to
    // the end of the method.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
    found.fitWidth();
}

void ToolSet::setComboIndex(const QString& key, int index)
{
    if (QComboBox* combo = tool(key).combo())
        combo->setCurrentIndex(index);
}

void ToolSet::setText(const QString& key, const QString& text)
{
    Tool& found = tool(key);
    if (QLineEdit* edit = found.lineEdit()) {
        edit->setText(text);
    } else if (QComboBox* combo = found.combo()) {
        // The selected entry and the index stay as they are, so no comboChanged follows.
        combo->setPlaceholderText(text);
        found.fitWidth();
    }
}

void ToolSet::addToolBar(QToolBar& bar)
{
    toolBars_.emplace_back(&bar);
}

QToolBar& ToolSet::toolBar(const QString& name) const
{
    for (const QPointer<QToolBar>& bar : toolBars_) {
        // The QPointer turns null when its bar is destroyed, so such bars are passed over. If two
        // bars share a name, the one added first is found.
        if (bar && bar->objectName() == name)
            return *bar;
    }
    throw std::out_of_range("no toolbar " + name.toStdString());
}

QStringList ToolSet::toolBarNames() const
{
    QStringList names;
    for (const QPointer<QToolBar>& bar : toolBars_) {
        if (bar)
            names.append(bar->objectName());
    }
    return names;
}

bool ToolSet::isToolBarVisible(const QString& name) const
{
    // isHidden() reads the bar's own flag; isVisible() would also be false while the window itself
    // is not shown.
    return !toolBar(name).isHidden();
}

void ToolSet::setToolBarVisible(const QString& name, bool visible)
{
    toolBar(name).setVisible(visible);
}

QWidget* ToolSet::makeCombo(Tool& tool)
{
    auto* combo = new QComboBox(&owner_);
    combo->setObjectName(tool.key());
    tool.attachCombo(combo);
    const QString key = tool.key();
    connect(combo, &QComboBox::currentIndexChanged, this, [this, key](int index) {
        // An index of -1 means that the selection was cleared, which is not reported.
        if (index >= 0)
            emit comboChanged(key, index);
    });
    return combo;
}

QWidget* ToolSet::makeLineEdit(Tool& tool)
{
    auto* edit = new QLineEdit(&owner_);
    edit->setObjectName(tool.key());
    tool.attachLineEdit(edit);
    const QString key = tool.key();
    // Shared by the two lambdas below, which outlive this method. textEdited sets it for typing
    // but not for setText; editingFinished comes on Return and again on losing focus. Typing "5",
    // pressing Return and then leaving the box gives one editEnded, since the first clears the
    // flag. It is cleared before the signal, so a receiver that moves the focus does not cause a
    // second one.
    auto typed = std::make_shared<bool>(false);
    connect(edit, &QLineEdit::textChanged, this, [this, key](const QString& text) { emit textChanged(key, text); });
    connect(edit, &QLineEdit::textEdited, this, [typed] { *typed = true; });
    connect(edit, &QLineEdit::editingFinished, this, [this, key, typed] {
        if (!*typed)
            return;
        *typed = false;
        emit editEnded(key);
    });
    return edit;
}

QWidget* ToolSet::makeLabel(Tool& tool)
{
    auto* label = new QLabel(&owner_);
    label->setObjectName(tool.key());
    tool.attachLabel(label);
    return label;
}

// The caption on the left of the control, both in one widget for the bar.
QWidget* ToolSet::besideCaption(Tool& tool, QWidget* control)
{
    auto* pair = new QWidget(&owner_);
    pair->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* caption = new QLabel(pair);
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    // The layout moves the control from the owner to the pair, so the two travel and are deleted
    // together.
    layout->addWidget(control);
    tool.attachLabel(caption);
    return pair;
}

}  // namespace shell
