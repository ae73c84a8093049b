/*
 * Ties the account client, the tenant data and the store's page to the hub by listening to their
 * signals. A new identity switches the tenant and the hub and then resynchronises the hub; a new
 * refresh time or changed preferences only resynchronise it. Page changes are passed on only when
 * the shown page differs. Shortcuts arrive over the notification bus and become changes of shell
 * state, page or sheet, or a refresh.
 */
#include "shell/RootController.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"

#include <algorithm>
#include <limits>

namespace quorvane {

// The identity callback uses the tenant, the hub and the Telegram group, which are all initialised
// before m_identity; keep that order of declaration in the class.
RootController::RootController(Store& store, CRM& crm, TenantStore& tenant, Settings& settings, SoundPlayer& sound,
                               Keychain& keychain, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_crm(crm)
    , m_tenant(tenant)
    , m_hub(settings, sound, keychain)
    , m_identity(crm, store, [this](const QString& identity) { switchIdentity(identity); })
    , m_refresh(crm, refreshPolicy)
    , m_phase(crm.session().phase())
    , m_page(shownPage(store.page()))
{
    // After the identity follower, so a sign-in has switched the identity before its toast.
    connect(&m_crm.session(), &AccountSession::phaseChanged, this, &RootController::phaseChanged);

    connect(&m_crm.refresher(), &Refresher::lastRefreshChanged, this, &RootController::syncHub);
    // The lambda keeps its own copy of the last preferences, so a data change that leaves them
    // equal does not rebuild the hub.
    connect(&m_tenant, &TenantStore::dataChanged, this,
            [this, preferences = tenant.data().preferences](const TenantWorkspace& data) mutable {
                if (data.preferences == preferences)
                    return;
                preferences = data.preferences;
                syncHub();
            });
    connect(&m_tenant, &TenantStore::noticeChanged, this, &RootController::noticeChanged);
    connect(&m_store, &Store::pageChanged, this, [this] {
        const Page page = shownPage(m_store.page());
        // Different store texts can show the same page, as two names outside the table both give
        // the home page; observers then hear nothing.
        if (page == m_page)
            return;
        m_page = page;
        Q_EMIT pageChanged(m_glide);
    });

    auto& bus = NotificationBus::instance();
    connect(&bus, &NotificationBus::tevoShortcut, this, &RootController::shortcut);
}

QString RootController::identity() const { return m_identity.active(); }

ProspectRules RootController::rules(const AgentPreferences& preferences, const std::optional<ShopTevoRules>& server)
{
    qint64 serverGap = 0;
    if (server && server->min_gap_days)
        serverGap = server->min_gap_days->integer().value_or(0);
    // The larger gap wins and a negative one counts as 0: 3 days in the preferences and 7 from the
    // server give 7, while -2 and no server rules give 0. The result is capped at the largest int
    // before it is narrowed.
    const qint64 gap = std::max<qint64>({preferences.minimumContactDays, serverGap, 0});
    return ProspectRules{int(preferences.annualContactLimit),
                         int(std::min<qint64>(gap, std::numeric_limits<int>::max()))};
}

void RootController::syncHub()
{
    m_hub.setRules(rules(m_tenant.data().preferences, m_crm.refresher().snapshot().liveRules));
    m_hub.setTelegram(&m_telegram);
    m_hub.rebuild(m_crm);
}

void RootController::start()
{
    if (!m_identity.start())
        return;
    const CRMPhase phase = m_crm.session().phase();
    // The sign-in sheet opens only when no session stands or is being made and no email is known;
    // a known email keeps it closed.
    if (phase != CRMPhase::signedIn && phase != CRMPhase::working && m_crm.session().email().isEmpty())
        setSignIn(true);
    m_hub.setTelegram(&m_telegram);
    m_refresh.start();
}

void RootController::switchIdentity(const QString& identity)
{
    // The tenant is switched before the sync, which reads its preferences; in the other order the
    // hub would get the previous identity's rules. The Telegram group and click-to-call start
    // afresh for each identity.
    m_tenant.activate(identity, m_store.vault());
    m_hub.activate(identity, m_store.vault());
    m_telegram.reset();
    m_crm.setClickToCall(false);
    syncHub();
}

void RootController::phaseChanged()
{
    // The new phase is stored before the test, so only the step into signedIn shows a toast and a
    // repeated signedIn stays quiet.
    const CRMPhase old = std::exchange(m_phase, m_crm.session().phase());
    if (m_phase != CRMPhase::signedIn || old == CRMPhase::signedIn)
        return;
    const QString name = m_crm.refresher().snapshot().companyName.isEmpty() ? m_crm.host()
                                                                            : m_crm.refresher().snapshot().companyName;
    m_hub.setToast(QStringLiteral("Connected to ") + name);
}

void RootController::noticeChanged(const QString& notice)
{
    // Should clearing the notice at the end signal again, the empty text stops here.
    if (notice.isEmpty())
        return;
    m_hub.setToast(notice);
    m_hub.postLocal(FeedEvent{QStringLiteral("local-") + Uuid::create().text(), QStringLiteral("checkmark.circle.fill"),
                              Tint::Green, notice, QString(), Instant::now(), pageName(page()), false});
    m_hub.event(QStringLiteral("Settings · ") + notice, QStringLiteral("settings"), QStringLiteral("page:Settings"));
    m_tenant.setNotice(QString());
}

void RootController::shortcut(Shortcut shortcut)
{
    switch (shortcut) {
    case Shortcut::commandPalette:
        m_shell.setPalette(!m_shell.palette());
        return;
    case Shortcut::toggleChat:
        m_shell.setChatOpen(!m_shell.chatOpen());
        // The state is read again after the toggle, so the focus is requested on opening and not
        // on closing.
        if (m_shell.chatOpen())
            m_shell.requestChatFocus();
        return;
    case Shortcut::refresh:
        // The client runs one refresh at a time and returns at once from the others.
        m_crm.refresher().refresh();
        m_hub.setToast(QStringLiteral("Refreshing…"));
        return;
    case Shortcut::addService:
        m_store.setPage(pageName(Page::productsAndServices));
        setAddSheet(true);
        return;
    case Shortcut::focusSearch:
        m_shell.requestSearchFocus();
        return;
    case Shortcut::focusChat:
        // The home page shows its own chat.
        if (page() != Page::tevo)
            m_shell.setChatOpen(true);
        m_shell.requestChatFocus();
        return;
    }
}

void RootController::navigate(Page page)
{
    // The flag works because pageChanged is delivered directly, inside setPage; over a queued
    // connection it would be true again by the time the slot reads it.
    m_glide = false;
    m_store.setPage(pageName(page));
    m_glide = true;
}

void RootController::setSignIn(bool value)
{
    if (m_signIn == value)
        return;
    m_signIn = value;
    Q_EMIT signInChanged();
}

void RootController::setAddSheet(bool value)
{
    if (m_addSheet == value)
        return;
    m_addSheet = value;
    Q_EMIT addSheetChanged();
}

} // namespace quorvane
