#pragma once

#include "core/Uuid.h"
#include "kit/RedrawOnce.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class CRM;
class LiveHub;
class Store;

// The detail rows under an assistant chat line: a toggle, and while the line's id is in the hub's
// expanded set, the first ten rows of its kind with an overflow line. Keeps nothing but its line and
// kind; the rows are made again from the client's and the hub's lists whenever they change, once for all
// the lists a refresh replaces; closed, it only counts them.
class DetailBlock final : public QWidget {
    Q_OBJECT
public:
    DetailBlock(const Uuid& lineID, const QString& kind, LiveHub& hub, CRM& crm, Store& store,
                QWidget* parent = nullptr);

    const Uuid& lineID() const { return m_lineID; }
    const QString& kind() const { return m_kind; }

private:
    void redraw();
    void toggle();
    QWidget* panel(const struct DetailList& made);

    Uuid m_lineID;
    QString m_kind;
    LiveHub& m_hub;
    CRM& m_crm;
    Store& m_store;
    QVBoxLayout* m_column;
    QWidget* m_panel = nullptr;
    bool m_toggled = false; // the owner's own click, which the panel answers with its motion
    bool m_open = false;
    RedrawOnce m_redrawLater{this, [this] { redraw(); }};
};

} // namespace quorvane
