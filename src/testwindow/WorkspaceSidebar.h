#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

namespace quorvane {

class CRM;
class RoundedBox;
class Store;
class WorkspaceController;

// The workspace window's left column: the logo, one row per page ("nav-<page>") and the card naming the
// workspace and where its data comes from. Rows grow with the window's height.
class WorkspaceSidebar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidebarWidth = 232;

    explicit WorkspaceSidebar(WorkspaceController& controller, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPage();
    void showAccount();

    Store& m_store;
    CRM& m_crm;
    QList<QWidget*> m_rows;
    RoundedBox* m_highlight = nullptr;
    QPointer<QPropertyAnimation> m_slide; // the highlight's running move, if any
    QLabel* m_name = nullptr;             // one line, elided to the card's width
    QLabel* m_status = nullptr;
};

} // namespace quorvane
