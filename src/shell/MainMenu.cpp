/*
 * Builds the menus once, in the constructor, and routes their actions three ways. Page items go
 * through navigate to the root view's callback or to the store, command items post a shortcut on
 * the notification bus for others to act on, and Edit items look up the focused widget at the
 * moment they are triggered. The menu bar keeps no state of its own about the current page or the
 * focus.
 */
#include "shell/MainMenu.h"

#include "core/workspace/Store.h"
#include "kit/KitStyle.h"
#include "platform/NotificationBus.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quorvane {

namespace {

QString keyText(QKeyCombination keys) { return QKeySequence(keys).toString(QKeySequence::NativeText); }

} // namespace

// The parameter navigate hides the member function of that name and has already been moved from
// when the body runs, so the body reaches the function through this->.
MainMenu::MainMenu(Store* store, QWidget* window, Navigate navigate)
    : QMenuBar(window)
    , m_store(store)
    , m_window(window)
    , m_navigate(std::move(navigate))
{
    setObjectName(QStringLiteral("main-menu"));

    QMenu* app = addMenu(QStringLiteral("Quorvane Tevo"));
    app->addAction(QStringLiteral("About Quorvane Tevo"), this, &MainMenu::about);
    app->addSeparator();
    app->addAction(QStringLiteral("Quit Quorvane Tevo"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [] {
        // Closing first lets the window keep its frame, as closing it by hand does.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });

    QMenu* editMenu = addMenu(QStringLiteral("Edit"));
    // Each slot name must exist as a slot without required arguments on QLineEdit, QTextEdit and
    // QPlainTextEdit alike, since edit() invokes it by name. The table goes away with the
    // constructor, but the names are string literals, so the pointers the lambdas copy stay valid.
    const struct {
        const char* title;
        Qt::Key key;
        const char* slot;
        WebModule::Edit webCommand;
    } edits[] = {
        {"Undo", Qt::Key_Z, "undo", WebModule::Edit::undo},
        {"Cut", Qt::Key_X, "cut", WebModule::Edit::cut},
        {"Copy", Qt::Key_C, "copy", WebModule::Edit::copy},
        {"Paste", Qt::Key_V, "paste", WebModule::Edit::paste},
        {"Select All", Qt::Key_A, "selectAll", WebModule::Edit::selectAll},
    };
    for (const auto& item : edits) {
        const char* slot = item.slot;
        const WebModule::Edit webCommand = item.webCommand;
        editMenu->addAction(QString::fromLatin1(item.title), QKeySequence(Qt::CTRL | item.key), this,
                            [this, slot, webCommand] { edit(slot, webCommand); });
    }

    QMenu* windowMenu = addMenu(QStringLiteral("Window"));
    windowMenu->addAction(QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), window,
                          &QWidget::showMinimized);
    windowMenu->addAction(QStringLiteral("Zoom"), window,
                          [window] { window->isMaximized() ? window->showNormal() : window->showMaximized(); });

    QMenu* go = addMenu(QStringLiteral("Go"));
    for (const NavigationPage& page : navigation) {
        // The page value is copied into the lambda, which runs long after the loop has ended.
        QAction* item = go->addAction(kit::buttonText(page.name.toString()), QKeySequence(page.shortcut), this,
                                      [this, page = page.page] { this->navigate(page); });
        // Object names count from 1: the page with value 0 becomes "go-1".
        item->setObjectName(QStringLiteral("go-%1").arg(int(page.page) + 1));
    }
    go->addSeparator();
    const struct {
        const char* title;
        Qt::Key key;
        Shortcut shortcut;
    } commands[] = {
        {"Command palette", Qt::Key_K, Shortcut::commandPalette}, {"Toggle chat", Qt::Key_J, Shortcut::toggleChat},
        {"Refresh data", Qt::Key_R, Shortcut::refresh},           {"Add service", Qt::Key_N, Shortcut::addService},
        {"Focus search", Qt::Key_F, Shortcut::focusSearch},
    };
    for (const auto& command : commands) {
        const Shortcut shortcut = command.shortcut;
        go->addAction(QString::fromLatin1(command.title), QKeySequence(Qt::CTRL | command.key), this,
                      [shortcut] { Q_EMIT NotificationBus::instance().tevoShortcut(shortcut); });
    }

    QMenu* help = addMenu(QStringLiteral("Help"));
    // Disabled, the action serves as a line of text that cannot be chosen.
    help->addAction(helpHint())->setEnabled(false);
}

QString MainMenu::helpHint()
{
    // The first key fills "%1–9", so "Ctrl+1" reads "Ctrl+1–9". Passing all six texts to one arg
    // call replaces the markers in a single pass, so a percent sign in a key's name would not be
    // taken for a marker.
    return QStringLiteral(
               "%1–9 screens · %2 palette · %3 chat · %4 refresh · %5 service · %6 search · / chat · Esc close")
        .arg(keyText(Qt::CTRL | Qt::Key_1), keyText(Qt::CTRL | Qt::Key_K), keyText(Qt::CTRL | Qt::Key_J),
             keyText(Qt::CTRL | Qt::Key_R), keyText(Qt::CTRL | Qt::Key_N), keyText(Qt::CTRL | Qt::Key_F));
}

void MainMenu::navigate(Page page)
{
    // The pointer turns null when the store is destroyed. It is tested before either route, so the
    // callback is not run without a store either.
    if (!m_store)
        return;
    if (m_navigate)
        m_navigate(page);
    else
        m_store->setPage(pageName(page));
}

void MainMenu::edit(const char* slot, WebModule::Edit webCommand)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    // A web view exists only once the web module is loaded.
    for (QWidget* widget = focus; widget; widget = widget->parentWidget())
        if (widget->inherits("QWebEngineView")) {
            WebModule::get().edit(widget, webCommand);
            return;
        }
    // The three editor classes share these slots but no common base that declares them, hence the
    // call by name. Any other focused control ignores the command.
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        QMetaObject::invokeMethod(focus, slot);
}

void MainMenu::about()
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("About Quorvane Tevo"),
                                QStringLiteral("Quorvane Tevo %1").arg(QCoreApplication::applicationVersion()),
                                QMessageBox::Ok, m_window);
    // Keeps the version text from being read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and blocks only the parent window, so the box must live on the heap
    // and delete itself when closed.
    box->open();
}

} // namespace quorvane
