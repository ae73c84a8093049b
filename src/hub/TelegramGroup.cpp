/*
 * Reads the account's linked Telegram chats through a replaceable transport and turns answers and
 * failures into published state. attach() has to find a signed-in client with a website session
 * before a request can go out; refresh() then sets the phase, and an accepted approve() ends in a
 * refresh(). Each request notes the generation before it waits and reset() raises it, so a late
 * answer is dropped instead of landing in the next identity's state.
 */
#include "hub/TelegramGroup.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "core/Uuid.h"

namespace quorvane {

namespace {

const QString telegramPath = QStringLiteral("/telegram");
const QString signInText = QStringLiteral("Sign in with your Quorvane client login to mirror Telegram.");

// Not a coroutine lambda: this frame keeps its own copies, so replacing the transport while a request
// waits leaves that request whole.
QCoro::Task<QByteArray> forward(QPointer<CRM> crm, QString method, QString path,
                                std::optional<TelegramGroup::TextMap> json)
{
    // The client is held weakly and may be gone by the time of a request; the exception then
    // reaches the catch of the waiting method, which shows its text.
    if (!crm)
        throw CRMError::unauthorized(QStringLiteral("Please sign in."));
    const CRM::Answer answer = co_await crm->websiteRequest(std::move(method), std::move(path), std::move(json));
    co_return answer.body;
}

} // namespace

QString TGLink::name() const
{
    // A title that is present but empty falls through as well, so the chat gets one of the fixed
    // names below.
    if (title && !title->isEmpty())
        return *title;
    if (chat_type == u"private")
        return QStringLiteral("Private chat");
    return QStringLiteral("Telegram group");
}

TelegramGroup::TelegramGroup(QObject* parent)
    : QObject(parent)
{
}

TelegramGroup::Links TelegramGroup::active() const
{
    Links links;
    for (const TGLink& link : m_links) {
        if (link.isActive())
            links.append(link);
    }
    return links;
}

TelegramGroup::Links TelegramGroup::pendingLinks() const
{
    Links links;
    for (const TGLink& link : m_links) {
        if (link.pending.value_or(false))
            links.append(link);
    }
    return links;
}

// The transport, ready and busy stay as they are: attach() chooses the transport, and busy falls
// when the waiting request ends.
void TelegramGroup::reset()
{
    ++m_generation;
    setPhase({});
    publish(m_links, Links(), &TelegramGroup::linksChanged);
    publish(m_connect, OptionalConnect(), &TelegramGroup::connectChanged);
    publish(m_lastCheck, OptionalInstant(), &TelegramGroup::lastCheckChanged);
}

void TelegramGroup::attach(CRM& crm)
{
    // The session is looked at only during this call, so a later sign-in or sign-out takes effect
    // here only when attach() is called again.
    if (crm.session().phase() != CRMPhase::signedIn || !crm.session().websiteSession()) {
        m_transport = nullptr;
        return;
    }
    m_transport = [client = QPointer<CRM>(&crm)](QString method, QString path, std::optional<TextMap> json) {
        return forward(client, std::move(method), std::move(path), std::move(json));
    };
}

QCoro::Task<QList<TGMessage>> TelegramGroup::refresh()
{
    if (!m_transport) {
        setPhase(Phase::unavailable(signInText));
        co_return {};
    }
    // Only a read from the unknown state shows checking. Later reads keep the last phase until
    // their answer is in, so a repeated refresh does not flicker.
    if (m_phase.kind == Phase::Kind::unknown)
        setPhase({Phase::Kind::checking, {}});

    // The object may be destroyed while the request is out, so no member may be touched after the
    // wait until current() has held.
    const QPointer<TelegramGroup> self(this);
    const quint64 generation = m_generation;
    TGWorkspace answer;
    try {
        const QByteArray body = co_await m_transport(QStringLiteral("GET"), telegramPath, std::nullopt);
        if (!current(self, generation))
            co_return {};
        // Decoded inside the try and before the first publish, so an exception here ends like a
        // failed request and leaves the links untouched.
        answer = json::decode<TGWorkspace>(body);
    } catch (const std::exception& error) {
        // A failure changes the phase alone; the links and the time of the last good check remain.
        if (current(self, generation))
            fail(error);
        co_return {};
    }

    publish(m_links, answer.links, &TelegramGroup::linksChanged);
    publish(m_ready, answer.telegramReady.value_or(true), &TelegramGroup::readyChanged);
    publish(m_lastCheck, OptionalInstant(Instant::now()), &TelegramGroup::lastCheckChanged);
    // One active chat outweighs waiting ones: one active and two pending links give linked, not
    // pending.
    if (!active().isEmpty())
        setPhase({Phase::Kind::linked, {}});
    else if (!pendingLinks().isEmpty())
        setPhase({Phase::Kind::pending, {}});
    else
        setPhase({Phase::Kind::notLinked, {}});
    co_return answer.messages;
}

QCoro::Task<bool> TelegramGroup::approve(TGLink link)
{
    if (!m_transport || !Uuid::isValid(link.id))
        co_return false;

    const QPointer<TelegramGroup> self(this);
    const quint64 generation = m_generation;
    setBusy(true);
    bool approved = false;
    // Built before the wait: g++ 12 rejects a braced map inside a co_await expression.
    TextMap body{{QStringLiteral("action"), QStringLiteral("approve")}, {QStringLiteral("linkId"), link.id}};
    try {
        // Only completion without an exception counts as acceptance; the answer's body is not
        // read.
        co_await m_transport(QStringLiteral("POST"), telegramPath, std::move(body));
        approved = current(self, generation);
    } catch (const std::exception& error) {
        if (current(self, generation))
            fail(error);
    }
    if (approved) {
        // busy stays up during this read too. Its outcome does not alter the result: an accepted
        // approval returns true even when the refresh fails.
        co_await refresh();
        if (!self)
            co_return false;
    }
    // Checks only that the object exists, not the generation; otherwise a reset() during the
    // request would leave busy stuck at true.
    if (self)
        setBusy(false);
    co_return approved;
}

QCoro::Task<> TelegramGroup::createLink()
{
    if (!m_transport)
        co_return;

    const QPointer<TelegramGroup> self(this);
    const quint64 generation = m_generation;
    setBusy(true);
    TextMap request{{QStringLiteral("action"), QStringLiteral("connect")}};
    try {
        const QByteArray body = co_await m_transport(QStringLiteral("POST"), telegramPath, std::move(request));
        // The new offer replaces the earlier one. After a failure the earlier offer stays and only
        // the phase changes.
        if (current(self, generation))
            publish(m_connect, OptionalConnect(json::decode<TGConnect>(body)), &TelegramGroup::connectChanged);
    } catch (const std::exception& error) {
        if (current(self, generation))
            fail(error);
    }
    if (self)
        setBusy(false);
}

QString TelegramGroup::describe(const std::exception& error)
{
    if (const auto* crm = dynamic_cast<const CRMError*>(&error)) {
        switch (crm->kind()) {
        case CRMError::Kind::unauthorized:
            return QStringLiteral("Sign in again to mirror Telegram.");
        case CRMError::Kind::notDeployed:
            return QStringLiteral("Telegram isn't available on this Quorvane server yet.");
        default:
            return crm->description();
        }
    }
    return QStringLiteral("Couldn't reach Quorvane for Telegram right now. I'll retry every minute.");
}

} // namespace quorvane
