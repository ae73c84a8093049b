/*
 * Asks the client's refresher for new data from two triggers, a repeating timer and the
 * application becoming active, each checked against the policy first.
 */
#include "hub/WindowRefresh.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"

#include <QGuiApplication>

namespace quorvane {

WindowRefresh::WindowRefresh(CRM& crm, Policy policy, QObject* parent)
    : QObject(parent)
    , m_crm(crm)
    , m_policy(policy)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &WindowRefresh::tick);
    // Without a GUI application the cast gives null and only the timer asks.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                activated();
        });
    }
}

void WindowRefresh::tick()
{
    if (!m_policy.signedInOnly || m_crm.session().phase() == CRMPhase::signedIn)
        m_crm.refresher().refresh();
}

void WindowRefresh::activated()
{
    if (m_policy.signedInOnly && m_crm.session().phase() != CRMPhase::signedIn)
        return;
    // With a gap of 30, a refresh 20 seconds ago suppresses this one; if none has happened yet, it
    // goes ahead.
    const auto last = m_crm.refresher().lastRefresh();
    if (!m_policy.activationGap || !last || Instant::now().secondsSince(*last) > *m_policy.activationGap)
        m_crm.refresher().refresh();
}

} // namespace quorvane
