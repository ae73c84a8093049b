/*
 * Turns the typed fields into one catalogue entry and hands it to the store; a bad price or a
 * store refusal becomes issue text that is kept and signalled.
 */
#include "pages/catalogue/ProductEntryController.h"

#include "core/tenant/CatalogueEntry.h"
#include "core/tenant/PriceParser.h"
#include "core/tenant/TenantStore.h"

namespace quorvane {

using namespace Qt::StringLiterals;

ProductEntryController::ProductEntryController(TenantStore& tenant, QObject* parent)
    : QObject(parent)
    , m_tenant(tenant)
{
}

void ProductEntryController::shown() { m_currency = m_tenant.data().preferences.currency; }

void ProductEntryController::setIssue(const QString& issue)
{
    m_issue = issue;
    Q_EMIT issueChanged(m_issue);
}

bool ProductEntryController::add()
{
    // The price is checked before an entry is built, so a bad one leaves the store untouched; an
    // empty name is not checked here and goes on to the store.
    const std::optional<qint64> cents = PriceParser::cents(m_price);
    if (!cents) {
        setIssue(u"Use a non-negative price with at most two decimal places (for example 85.00)."_s);
        return false;
    }
    const CatalogueEntry entry(m_name.trimmed(), m_description, *cents, m_category, m_currency, std::nullopt);
    if (m_tenant.approve({entry}))
        return true;
    setIssue(m_tenant.error().value_or(u"Could not save."_s));
    return false;
}

} // namespace quorvane
