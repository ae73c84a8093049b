/*
 * Recomputes the identity whenever one of its inputs signals a change, and calls the switch
 * callback when the text differs from the one held. Signals before start() are ignored.
 */
#include "hub/IdentityFollower.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "core/workspace/Store.h"
#include "hub/Identity.h"

#include <utility>

namespace quorvane {

IdentityFollower::IdentityFollower(CRM& crm, Store& store, Switch switched, QObject* parent)
    : QObject(parent)
    , m_crm(crm)
    , m_store(store)
    , m_switched(std::move(switched))
{
    for (auto signal : {&AccountSession::phaseChanged, &AccountSession::emailChanged})
        connect(&crm.session(), signal, this, &IdentityFollower::follow);
    connect(&crm, &CRM::baseURLChanged, this, &IdentityFollower::follow);
    connect(&store, &Store::workspaceChanged, this, &IdentityFollower::follow);
}

QString IdentityFollower::active() const { return identity(m_crm, m_store.workspace().business.id); }

bool IdentityFollower::start()
{
    // The flag is set before the callback runs, so a start() called from inside it returns false.
    if (std::exchange(m_started, true))
        return false;
    m_identity = active();
    m_switched(m_identity);
    return true;
}

void IdentityFollower::follow()
{
    if (!m_started)
        return;
    QString now = active();
    if (now == m_identity)
        return;
    // Stored before the callback, so a signal raised during the switch is compared with the new
    // identity and does not switch again.
    m_identity = std::move(now);
    m_switched(m_identity);
}

} // namespace quorvane
