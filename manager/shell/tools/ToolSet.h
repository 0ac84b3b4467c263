#pragma once

#include "manager/shell/tools/Tool.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>

class QWidget;

namespace shell {

// The tools of one window by key, and the one rule by which they notify:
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

    Tool& add(const QString& key, ToolKind kind, const QString& caption);
    // A menu header: the menu's own action carries the key.
    Tool& addMenuHeader(const QString& key, QAction* menuAction, const QString& caption);

    bool has(const QString& key) const;
    // Throws std::out_of_range for an unknown key: a key is a constant of the program.
    Tool& tool(const QString& key) const;
    QStringList keys() const;

    void setPressed(const QString& key, bool pressed, bool asClick = false);
    void setComboEntries(const QString& key, const QStringList& entries);
    void setComboIndex(const QString& key, int index);
    void setText(const QString& key, const QString& text);

signals:
    void toolClicked(const QString& key);
    void comboChanged(const QString& key, int index);
    void textChanged(const QString& key, const QString& text);
    void editEnded(const QString& key);

private:
    void makeCombo(Tool& tool);
    void makeLineEdit(Tool& tool);
    void makeLabel(Tool& tool);

    QWidget& owner_;
    std::map<QString, std::unique_ptr<Tool>> tools_;
};

}  // namespace shell
