#pragma once

#include <QString>

#include <optional>

namespace quorvane {

class CRM;
class Store;

// Typed commands of the account self-test, routed by keyword groups tried in a fixed order.
class TevoActions {
public:
    TevoActions() = delete;

    // Switches the store's page, starts opening a call or a customer, and gives the reply; nothing
    // (and no change) when no group matches. Runs on the main thread.
    static std::optional<QString> handle(const QString& text, Store& store, CRM& crm);
};

} // namespace quorvane
