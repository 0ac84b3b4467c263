/*
 * Shows a modal QMessageBox and turns its result into an Answer: with two buttons Escape gives
 * Cancel, while a lone Ok button is also what Escape presses.
 */
#include "manager/shell/QtPrompter.h"

#include <QMessageBox>

namespace shell {

Prompter::Answer QtPrompter::ask(Icon icon, const QString& title, const QString& text, Buttons buttons)
{
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Critical, title, text);
    box.setObjectName(QStringLiteral("systemMessageBox"));
    box.setStandardButtons(buttons == Buttons::Ok ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

}  // namespace shell
