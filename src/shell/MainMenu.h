#pragma once

#include "account/web/WebModule.h"
#include "core/workspace/Navigation.h"

#include <QMenuBar>
#include <QPointer>

#include <functional>

namespace quorvane {

class Store;

// The window's menu bar: application, Edit, Window, Go and a Help hint line. Go switches the page with
// Ctrl+1–9 and posts the command shortcuts; Edit acts on whatever control holds the focus.
class MainMenu final : public QMenuBar {
    Q_OBJECT
public:
    // How the root view shown takes a page from the Go menu; none sets the store's page directly.
    using Navigate = std::function<void(Page)>;

    MainMenu(Store* store, QWidget* window, Navigate navigate = {});

    // The Help line, with this platform's names of the keys.
    static QString helpHint();

private:
    void navigate(Page page);
    void edit(const char* slot, WebModule::Edit webCommand);
    void about();

    QPointer<Store> m_store;
    QWidget* m_window;
    Navigate m_navigate;
};

} // namespace quorvane
