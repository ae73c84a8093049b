#pragma once

#include "core/workspace/Navigation.h"
#include "kit/Presence.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class CRM;
class LiveHub;
class ShellState;
class Store;
class TenantStore;

// The keyboard-first overlay over the whole window: typed text filters the pages, one match opens its
// page, anything else becomes a question to Tevo. Made afresh for each opening, so it starts empty; it
// fades in as it opens and out as it goes.
class CommandPalette final : public QWidget {
    Q_OBJECT
public:
    // What Return does with the typed text.
    struct Submit {
        enum Action { stay, open, ask } action = stay;
        Page page = Page::tevo; // for open
        bool operator==(const Submit&) const = default;
    };
    static Submit submit(const QString& text);

    CommandPalette(LiveHub& hub, ShellState& shell, Store& store, CRM& crm, TenantStore& tenant,
                   QWidget* parent = nullptr);
    ~CommandPalette() override;

    Presence& presence() { return m_presence; }
    // Fades out, taking no more input, and deletes itself once gone.
    void leave();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* row(const QString& symbol, const QString& label, const QColor& colour);
    void filter();
    void apply(const Submit& submit);
    void go(Page page);
    // Back to drawing over the window itself: at once, or band by band from the top.
    void dropBeneath();
    void showBeneathLive();

    LiveHub& m_hub;
    ShellState& m_shell;
    Store& m_store;
    CRM& m_crm;
    TenantStore& m_tenant;
    QWidget* m_card;
    QLineEdit* m_field;
    QVBoxLayout* m_rows;
    // A row for every page, in the table's order, made once and shown while its page matches, and the ask
    // row after them, shown while there is text: each row is a styled widget with a drawn icon, too dear to
    // make at a keystroke.
    QList<QPushButton*> m_pageRows;
    QPushButton* m_ask = nullptr;
    // The window beneath as it was last drawn, standing under the palette while it fades in: a frame of
    // the fade then draws the palette alone, not the whole window beneath it again. Gone once in, so the
    // window beneath shows live; and at once as the palette leaves, where a page it opened fades in beneath.
    QPointer<QWidget> m_beneath;
    Presence m_presence;
};

} // namespace quorvane
