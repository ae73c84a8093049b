#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class Browser;
class Store;

// The provider browser's panel: the connection's title and buttons, the status note, the
// connection's page and a hint line.
class ConnectionPanel final : public QWidget {
    Q_OBJECT
public:
    ConnectionPanel(Browser& browser, Store& store, QWidget* parent = nullptr);

private:
    void showCurrent();

    Browser& m_browser;
    QVBoxLayout* m_pageArea = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_view = nullptr; // the web module's view of the current connection's page
};

} // namespace quorvane
