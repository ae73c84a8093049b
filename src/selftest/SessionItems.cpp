#include "selftest/SessionItems.h"

#include "account/CRM.h"

namespace quorvane {

QCoro::Task<bool> sessionStored(const CRM& crm)
{
    const std::optional<QString> item = co_await crm.keychainItems().load(crm.keychainService(), crm.account());
    co_return item.has_value();
}

QCoro::Task<> forgetSession(const CRM& crm)
{
    const KeychainItems& items = crm.keychainItems();
    const QString account = crm.account();
    co_await items.remove(crm.keychainService(), account);
    co_await items.remove(crm.keychainService() + QStringLiteral(".login"), account);
}

} // namespace quorvane
