// The configuration side of the main window under test: real widgets under the offscreen platform,
// a temporary configuration folder, and a view that records the status bar and answers every box and
// file dialog from a script.
#pragma once

#include "app/commands.h"
#include "app/configurator.h"
#include "app/menu.h"
#include "app/window_view.h"
#include "widgets/combobox.h"
#include "widgets/maskedit.h"
#include "widgets/pages.h"

#include "qt_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Implements the window interface by recording what the code under test shows and answering from
// fields the test sets. Yes/no questions are always refused, file dialogs take their answers from
// fileAnswers, and the connection comes from choice. SwitchVariant only stores the new variant and
// leaves every widget as it is.
class ScriptedView : public app::WindowView {
public:
    // The index must lie in 0..3, since panels has four slots. Panel 0 also keeps its full
    // history, so a test can check each status text in order rather than only the last one.
    void SetPanel(int index, const QString& text) override {
        panels[index] = text;
        if (index == 0) panel0History.push_back(text);
    }
    QString Panel(int index) const override { return panels[index]; }
    void SetFormEnabled(bool enabled) override { formEnabled = enabled; }
    void SetControlEnabled(phone::Control, bool) override {}
    phone::ConnectionChoice Connection() const override { return choice; }
    void SelectBaud(int) override {}
    void SetPortItems(const QStringList&) override {}
    // Reads the masked text of the MaskEdit2 widget found under window. This needs window to be
    // set and the object group added, as SetUp does.
    QString ObjectNumber() const {
        return window->findChild<widgets::MaskEdit*>(QStringLiteral("MaskEdit2"))->maskedText();
    }
    // Only counts how many times the question was asked; nothing is answered.
    void AnswerOwnNumber() override { ++ownNumberQuestions; }
    void ShowMessage(const QString& text) override { messages.push_back(text); }
    void ShowInformation(const QString& text) override { informations.push_back(text); }
    // Every confirmation is refused, so code guarded by a yes/no question always takes the
    // refusing branch.
    bool AskYesNo(const QString&, const QString&) override { return false; }
    // The message window, the status window and Odczyt1 all push into the same list, so a test
    // sees the texts in arrival order but not which display was used.
    void ShowMessageWindow(const phone::ReceivedMessage& message) override {
        messageWindows.push_back(message.text);
    }
    void ShowStatusWindow(const phone::ReceivedMessage& message) override {
        messageWindows.push_back(message.text);
    }
    void Odczyt1(const phone::ReceivedMessage& message) override { messageWindows.push_back(message.text); }
    module::Variant CurrentVariant() const override { return variant; }
    void SwitchVariant(module::Variant v) override { variant = v; }
    // Records every call, including cancelled ones. Answers are taken from the front of the queue.
    // An empty queue or an empty answer returns nullopt. For example, with fileAnswers {"a.gsm",
    // ""}, the first dialog gets a.gsm, and the second and third both cancel.
    std::optional<QString> AskFileName(app::FileDialog dialog, const QString& directory,
                                       const QString& filter, int filterIndex) override {
        dialogs.push_back({dialog, directory, filter, filterIndex});
        if (fileAnswers.empty()) return std::nullopt;
        const QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    }

    // The arguments of one file dialog the code asked for, kept in the order they were asked.
    struct Dialog {
        app::FileDialog kind;
        QString directory;
        QString filter;
        int filterIndex;
    };
    // Set by SetUp to the fixture's window; the view does not own it.
    QWidget* window = nullptr;
    int ownNumberQuestions = 0;
    QString panels[4];
    std::vector<QString> panel0History;
    bool formEnabled = true;
    phone::ConnectionChoice choice;
    std::vector<QString> messages;
    std::vector<QString> informations;
    std::vector<QString> messageWindows;
    module::Variant variant = module::Variant::Trx1;
    std::deque<QString> fileAnswers; // the files the dialogs choose; an empty one cancels
    std::vector<Dialog> dialogs;
};

// The window as far as the configuration side sees it: the menu, a connection tab with the command
// buttons and connection controls, the configuration tabs and the object group.
class WindowTest : public ::testing::Test {
protected:
    // configHome must be valid before XDG_CONFIG_HOME points at it, so the code's configuration
    // files go into the temporary folder that configFile names. The whole widget tree is built
    // before the Configurator and Commands are constructed with the window.
    void SetUp() override {
        ASSERT_TRUE(configHome.isValid());
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        window = std::make_unique<QMainWindow>();
        view.window = window.get();
        app::buildMainMenu(window->menuBar());
        // The tab widget is handed to the window by setCentralWidget, so the window owns it. Tab 0
        // is the connection tab and the configuration pages follow it.
        auto* pages = new QTabWidget;
        pages->setObjectName(QStringLiteral("PageControl1"));
        pages->addTab(connectionTab(), QStringLiteral("Polaczenie       "));
        widgets::addConfigurationPages(pages);
        window->setCentralWidget(pages);
        // Created with the window as parent, then moved by addWidget into the layout of the named
        // slot on page 1, the first configuration page. That page must contain a child with that
        // name that has a layout.
        auto* object = new widgets::ObjectGroup(window.get());
        pages->widget(1)
            ->findChild<QWidget*>(QString::fromLatin1(widgets::kObjectSlotName))
            ->layout()
            ->addWidget(object);
        // Errors and sent texts are only collected, so a test can check them afterwards; nothing
        // goes to a port.
        const auto onError = [this](std::exception_ptr e) { errors.push_back(e); };
        const auto send = [this](const std::string& text) { sent.push_back(text); };
        configurator = std::make_unique<app::Configurator>(window.get(), view, send, onError);
        // Commands takes the configurator's binding, so the configurator must exist first.
        commands =
            std::make_unique<app::Commands>(window.get(), configurator->binding(), view, send, onError);
    }

    // Objects are destroyed in reverse order of creation: Commands before the Configurator whose
    // binding it holds, and both before the window that owns their widgets.
    void TearDown() override {
        commands.reset();
        configurator.reset();
        window.reset();
        // Clears the variable so a later test does not inherit the path of a folder that is about
        // to be removed.
        qunsetenv("XDG_CONFIG_HOME");
    }

    // Each button, check box and list gets an object name equal to its text, so find() and name
    // lookups can reach it.
    static QWidget* connectionTab() {
        auto* tab = new QWidget;
        tab->setObjectName(QStringLiteral("TabSheet1"));
        auto* layout = new QVBoxLayout(tab);
        for (const char* name : {"Button27", "Button4", "Button1", "Button5", "Button22", "ButtonTest",
                                 "Resetuj", "Button11", "Button10", "Button2", "Button3", "Button12"}) {
            auto* b = new QPushButton(QString::fromLatin1(name), tab);
            b->setObjectName(QString::fromLatin1(name));
            layout->addWidget(b);
        }
        for (const char* name : {"DTR", "RTS", "CheckBox2"}) {
            auto* c = new QCheckBox(QString::fromLatin1(name), tab);
            c->setObjectName(QString::fromLatin1(name));
            layout->addWidget(c);
        }
        auto* port = new QComboBox(tab);
        port->setObjectName(QStringLiteral("Port"));
        port->addItems({"/dev/ttyS0", "/dev/ttyUSB0", "SYMULATOR"});
        auto* baud = new QComboBox(tab);
        baud->setObjectName(QStringLiteral("ComboBox1"));
        for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200})
            baud->addItem(QString::number(rate));
        // Index 6 selects 9600 in the list above (110, 300, 600, 1200, 2400, 4800, 9600).
        baud->setCurrentIndex(6);
        layout->addWidget(port);
        layout->addWidget(baud);
        return tab;
    }

    // A missing name fails the test with the name in the message, but null is still returned to
    // the caller.
    template <class W = QWidget> W* find(const char* name) const {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString configFile(const char* name) const {
        return configHome.path() + QStringLiteral("/trx1prog/") + name;
    }
    // Goes through find, so a missing button is reported by name before the click.
    void click(const char* button) { find<QAbstractButton>(button)->click(); }
    void trigger(const char* action) { find<QAction>(action)->trigger(); }

    QTemporaryDir configHome;
    ScriptedView view;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<app::Configurator> configurator;
    std::unique_ptr<app::Commands> commands;
    std::vector<std::string> sent;
    std::vector<std::exception_ptr> errors;
};

} // namespace testsupport
