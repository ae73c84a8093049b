#pragma once

#include "core/Uuid.h"

#include <QString>
#include <QWidget>

namespace quorvane {

class CRM;
class LiveHub;
class Store;

// The detail rows under an assistant chat line, made from the hub's and the client's data as drawn.
// `kind` is the line's detail ("prospects", "due", "bookings-today", "calls", …). No kind draws rows
// yet, so the block takes no room.
class DetailBlock final : public QWidget {
    Q_OBJECT
public:
    DetailBlock(const Uuid& lineID, const QString& kind, LiveHub& hub, CRM& crm, Store& store,
                QWidget* parent = nullptr);

    const Uuid& lineID() const { return m_lineID; }
    const QString& kind() const { return m_kind; }

private:
    Uuid m_lineID;
    QString m_kind;
};

} // namespace quorvane
