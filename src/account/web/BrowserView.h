#pragma once

#include <QWebEngineView>

namespace quorvane {

// Shows a page that lives elsewhere: the view never owns it, so the page, its sign-in and its
// history outlive every panel that shows it.
class BrowserView final : public QWebEngineView {
    Q_OBJECT
public:
    explicit BrowserView(QWebEnginePage* page, QWidget* parent = nullptr);
};

} // namespace quorvane
