/*
 * Builds one text key from the sign-in phase, the client's address and the e-mail, or from the
 * local business alone.
 */
#include "hub/Identity.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CRMError.h"

namespace quorvane {

QString identity(const CRM& crm, const Uuid& localBusiness)
{
    if (crm.session().phase() != CRMPhase::signedIn)
        return QStringLiteral("local:") + localBusiness.text();
    QString address;
    try {
        address = crm.apiURL(QStringLiteral("/")).toString();
    } catch (const CRMError&) {
        address = crm.account();
    }
    // Lower-casing and trimming keep the key the same when the e-mail differs only in capitals or
    // outer spaces.
    return QStringLiteral("client:") + address + u'|' + crm.session().email().toLower().trimmed();
}

} // namespace quorvane
