#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace quorvane {

// The right-hand detail drawer of lead, booking and call details: a heading with a close button,
// a divider and the caller's content in a scrolling column. The close button and Esc (EscapeCloser)
// call `close`. A page shows it through its DrawerSlot, which casts its shadow and moves it.
class ADrawer final : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 430;

    ADrawer(const QString& title, std::function<void()> close, QWidget* content, QWidget* parent = nullptr);

    // The round "Close (Esc)" button of a drawer's header.
    static QToolButton* closeButton(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_close;
};

} // namespace quorvane
