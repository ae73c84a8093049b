/*
 * Looks up and deletes what a sign-in stored, taking service and account from the client at the
 * moment of the call.
 */
#include "selftest/SessionItems.h"

#include "account/AccountSession.h"
#include "account/CRM.h"

namespace quorvane {

QCoro::Task<bool> sessionStored(const CRM& crm)
{
    // An item with empty text still counts as stored, since only its presence decides the result.
    const std::optional<QString> item = co_await crm.session().keychainItems().load(crm.session().keychainService(),
                                                                                    crm.account());
    co_return item.has_value();
}

QCoro::Task<> forgetSession(const CRM& crm)
{
    const KeychainItems& items = crm.session().keychainItems();
    const QString account = crm.account();
    co_await items.remove(crm.session().keychainService(), account);
    co_await items.remove(crm.session().keychainService() + QStringLiteral(".login"), account);
}

} // namespace quorvane
