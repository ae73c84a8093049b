#pragma once

#include "kit/RedrawOnce.h"

#include <QScrollArea>

class QVBoxLayout;

namespace quorvane {

class CRM;
class LiveHub;
class Store;
class TelegramGroup;

// The home page's right-hand column: today's numbers, ads and lead sources, the shop software and the
// Telegram link. Every number and "Open" link shows the page behind it; everything is counted afresh
// whenever the client, the hub or the mirror publishes a change.
class GlanceRail final : public QScrollArea {
    Q_OBJECT
public:
    GlanceRail(CRM& crm, LiveHub& hub, TelegramGroup& telegram, Store& store, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* today();
    QWidget* ads();
    QWidget* software();
    QWidget* telegramPanel();
    QWidget* stat(qsizetype value, const QString& label, const QString& page, QWidget* parent);
    QWidget* open(const QString& page, QWidget* parent);

    CRM& m_crm;
    LiveHub& m_hub;
    TelegramGroup& m_telegram;
    Store& m_store;
    QVBoxLayout* m_panels;
    RedrawOnce m_redrawLater{this, [this] { redraw(); }};
};

} // namespace quorvane
