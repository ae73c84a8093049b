#pragma once

#include "account/web/WebModule.h"

#include <QMenuBar>
#include <QPointer>

namespace quorvane {

class Store;

// The window's menu bar: application, Edit, Window, Go and a Help hint line. Go switches the store's
// page with Ctrl+1–9 and posts the shortcut letters; Edit acts on whatever control holds the focus.
class MainMenu final : public QMenuBar {
    Q_OBJECT
public:
    MainMenu(Store* store, QWidget* window);

    // The Help line, with this platform's names of the keys.
    static QString helpHint();

private:
    void navigate(const QString& page);
    void edit(const char* slot, WebModule::Edit webCommand);
    void about();

    QPointer<Store> m_store;
    QWidget* m_window;
};

} // namespace quorvane
