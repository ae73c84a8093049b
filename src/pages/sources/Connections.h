#pragma once

#include "core/Tint.h"
#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "hub/TelegramGroup.h"

#include <QList>
#include <QString>

namespace quorvane {

// The data sources the sidebar lists under "CONNECTED", derived from what the client, the hub and the
// Telegram mirror publish: four fixed rows, then at most two saved logins.
struct Connections {
    const ClientData& crm;
    const LiveHub::Sources& sources;
    const TelegramGroup::Phase& telegram;
    const TelegramGroup::Links& active; // the mirror's active links

    struct Item {
        QString name;
        QString icon;
        QString status;
        Tint tint = Tint::Secondary; // of the status dot
        QString page;                // the page that manages the source
        QString help;                // tooltip text, literal
        bool operator==(const Item&) const = default;
    };

    QList<Item> items() const;
};

} // namespace quorvane
