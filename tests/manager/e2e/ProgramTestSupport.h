#pragma once
// What the program's end-to-end tests share: grabs saved as artefacts, finding what shows, acting
// once it shows, and the program started as main starts it.

#include "manager/program/ManagerProgram.h"
#include "manager/shell/LogWindow.h"
#include "manager/shell/MsgBox.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "tests/manager/e2e/RecordingSchedulePort.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace e2etest {

// Where the grabs go: the test's artefacts.
inline QString artefact(const QString& name)
{
    const QString folder = QStringLiteral(ZV_E2E_ARTEFACTS);
    QDir().mkpath(folder);
    return folder + u'/' + name + QStringLiteral(".png");
}

inline void saveGrab(QWidget& widget, const QString& name)
{
    widget.grab().save(artefact(name));
}

// The topmost visible widget of a type whose test holds, or nullptr.
template <typename T>
T* visibleTopLevel(const std::function<bool(T&)>& test = [](T&) { return true; })
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* typed = qobject_cast<T*>(widget);
        if (typed && typed->isVisible() && test(*typed))
            return typed;
    }
    return nullptr;
}

inline QLabel* msgBoxLabel(shell::MsgBox& box)
{
    return box.findChild<QLabel*>();
}

inline QPushButton* buttonCaptioned(QWidget& parent, const QString& caption)
{
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().remove(u'&') == caption)
            return button;
    }
    return nullptr;
}

// Runs act once find() gives a widget, polling on the event loop (inside the modal loop that
// shows it), so a slow start never makes the test act too early.
template <typename T>
void whenShown(std::function<T*()> find, std::function<void(T&)> act)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
        T* widget = find();
        if (!widget)
            return;
        poll->stop();
        poll->deleteLater();
        act(*widget);
    });
    poll->start();
}

// Once a file dialog is up, puts path into its name box and clicks its Open button.
inline void typeIntoFileDialogWhenShown(const QString& path)
{
    whenShown<QFileDialog>([] { return visibleTopLevel<QFileDialog>(); }, [path](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        // Pasted rather than typed key by key: the dialog's completer would turn every typed
        // folder part into a lookup of that folder.
        name->setText(path);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
    });
}

// The program as main starts it, with the scheduler recorded.
class ProgramFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZELVARK_BRIDGE", QByteArray(ZV_BRIDGE_LIBRARY));
        qputenv("ZELVARK_SIM_CONFIG", QByteArray(ZV_TWO_INSTRUMENTS));
        zvtest::TestApplication::instance();
        QApplication::setApplicationName(QStringLiteral("ZelvarkManager"));
    }

    void TearDown() override
    {
        if (program_) {
            if (auto* window = program_->wiring().context().loadedMainWindow(); window && window->isVisible())
                window->close();
        }
        program_.reset();
        QCoreApplication::processEvents();
    }

    shell::Startup::Outcome start(const QStringList& arguments = {})
    {
        program_ = std::make_unique<manager::ManagerProgram>(arguments, &schedule_);
        program_->wiring().context().setOnShutdown({});
        return program_->start();
    }

    shell::ShellContext& context() { return program_->wiring().context(); }
    shell::MDIFormMain& main() { return context().mainWindow(); }
    QAction& action(const char* key) { return main().tool(QString::fromLatin1(key)).action(); }
    // The operator's click on a tool of the toolbar.
    void clickOnBar(const char* key)
    {
        QWidget* button = main().toolBarTop().widgetForAction(&action(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The log window's lines, oldest first.
    QStringList logLines()
    {
        QStringList texts;
        if (auto* lines = context().log().logWindow().findChild<QListWidget*>()) {
            for (int i = 0; i < lines->count(); ++i)
                texts.append(lines->item(i)->text());
        }
        return texts;
    }
    void closeFirstRunBox()
    {
        shell::MsgBox& box = context().services().msgBox();
        if (QPushButton* cancel = buttonCaptioned(box, QStringLiteral("Cancel")); cancel && box.isVisible())
            QTest::mouseClick(cancel, Qt::LeftButton);
    }

    e2etest::RecordingSchedulePort schedule_;
    std::unique_ptr<manager::ManagerProgram> program_;
};

}  // namespace e2etest
