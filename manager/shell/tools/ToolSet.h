#pragma once

#include "manager/shell/tools/Tool.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QToolBar;
class QWidget;

namespace shell {

// The tools of one window by key, its toolbars by name, and the one rule by which the tools
// notify:
// - the operator's click gives one toolClicked(key), with the state after the click; a state,
//   caption, enabled or visible change made by code gives nothing unless the caller asks for
//   the click handling (setPressed with asClick);
// - a combo's index moving to an entry gives comboChanged, whoever moves it; emptying or
//   filling its list gives nothing;
// - a text change gives textChanged; the end of editing gives editEnded only after the
//   operator typed.
class ToolSet final : public QObject {
    Q_OBJECT

public:
    // owner parents every action and widget the tools make.
    explicit ToolSet(QWidget& owner);
    ~ToolSet() override;

    // A button shows the picture its key has (ToolPicture), its caption when it has none.
    Tool& add(const QString& key, ToolKind kind, const QString& caption);
    // A combo or text box whose caption stands beside it on a bar; other kinds as add.
    Tool& addWithCaption(const QString& key, ToolKind kind, const QString& caption);
    // A menu header: the menu's own action carries the key.
    Tool& addMenuHeader(const QString& key, QAction* menuAction, const QString& caption);

    bool has(const QString& key) const;
    // Throws std::out_of_range for an unknown key: a key is a constant of the program.
    Tool& tool(const QString& key) const;
    QStringList keys() const;

    void setPressed(const QString& key, bool pressed, bool asClick = false);
    void setComboEntries(const QString& key, const QStringList& entries);
    void setComboIndex(const QString& key, int index);
    // A text box's text; for a combo, the text it shows while no entry is selected.
    void setText(const QString& key, const QString& text);

    // Toolbars by their objectName. A bar is visible unless hidden by name (or by its
    // window's own means); a hidden window's bars keep their flag.
    void addToolBar(QToolBar& bar);
    // Throws std::out_of_range for an unknown name.
    QToolBar& toolBar(const QString& name) const;
    // In the order they were added.
    QStringList toolBarNames() const;
    bool isToolBarVisible(const QString& name) const;
    void setToolBarVisible(const QString& name, bool visible);

signals:
    void toolClicked(const QString& key);
    void comboChanged(const QString& key, int index);
    void textChanged(const QString& key, const QString& text);
    void editEnded(const QString& key);

private:
    Tool& create(const QString& key, ToolKind kind, const QString& caption, bool captionBeside);
    void addButton(QAction& action, const QString& key);
    QWidget* makeCombo(Tool& tool);
    QWidget* makeLineEdit(Tool& tool);
    QWidget* makeLabel(Tool& tool);
    QWidget* besideCaption(Tool& tool, QWidget* control);

    QWidget& owner_;
    std::map<QString, std::unique_ptr<Tool>> tools_;
    std::vector<QPointer<QToolBar>> toolBars_;
};

}  // namespace shell
