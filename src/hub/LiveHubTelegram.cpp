#include "account/AccountSession.h"
#include "account/CRM.h"
#include "hub/LiveHub.h"
#include "hub/TelegramGroup.h"
#include "hub/TelegramMirror.h"
#include "platform/Settings.h"

#include <algorithm>

namespace quorvane {

namespace {

const QString seenPrefix = QStringLiteral("tevo8.telegram.seen.");
constexpr qsizetype firstSyncLimit = 20;
constexpr qsizetype seenCap = 600;

} // namespace

QCoro::Task<> LiveHub::pollTelegram(CRM& crm)
{
    const QPointer<TelegramGroup> telegram = m_telegram;
    if (!telegram || crm.session().phase() != CRMPhase::signedIn || m_recordHash.isEmpty()
        || m_identity.startsWith(u"local:"))
        co_return;
    telegram->attach(crm);
    const QPointer<LiveHub> self(this);
    const QString identity = m_identity;
    const QList<TGMessage> messages = co_await telegram->refresh();
    // Another account signed in meanwhile: its chat and seen set are not this answer's.
    if (!self || !telegram || m_identity != identity)
        co_return;
    const bool linked = telegram->phase().kind == TelegramGroup::Phase::Kind::linked;
    if (messages.isEmpty() && !linked)
        co_return;

    // Read after the answer and written before any line is added, with no wait between: a poll that
    // overlaps this one sees these ids and mirrors nothing twice.
    const QString key = seenPrefix + m_recordHash;
    const QStringList stored = m_settings.value(key).toStringList();
    const QSet<QString> seen(stored.cbegin(), stored.cend());
    const QList<TGLink> links = telegram->links();
    const QList<TGMessage> mirrored = TelegramMirror::fresh(messages, links, seen, firstSyncLimit);
    const QSet<QString> remembered = TelegramMirror::remember(seen, messages, seenCap);
    // Written only when it changed: each write saves the settings file and waits for the disk.
    if (remembered != seen)
        m_settings.setValue(key, QStringList(remembered.cbegin(), remembered.cend()));

    if (linked) {
        const QList<TGLink> active = telegram->active();
        const QString name = active.isEmpty() ? QString() : active.first().name();
        if (name != m_telegramAnnounced) {
            m_telegramAnnounced = name;
            event(QStringLiteral("Telegram group \"") + name
                      + QStringLiteral("\" is linked to @QUORVANE_TEVO_BOT · its conversation appears here"),
                  QStringLiteral("settings"), QStringLiteral("page:Settings"));
        }
    }
    if (mirrored.isEmpty())
        co_return;

    Chat chat = m_chat;
    for (const TGMessage& message : mirrored) {
        ChatLine line;
        line.role = TelegramMirror::role(message, links);
        line.text = message.body.value_or(QString());
        line.date = instantOf(message.created_at).value_or(Instant::now());
        line.kind = message.outbound() ? QStringLiteral("telegram-out") : QStringLiteral("telegram");
        chat.append(line);
    }
    // The first history falls into place among the lines already there.
    if (seen.isEmpty())
        std::stable_sort(chat.begin(), chat.end(),
                         [](const ChatLine& a, const ChatLine& b) { return a.date < b.date; });
    if (chat.size() > chatLimit)
        chat.remove(0, chat.size() - chatLimit);
    setChat(chat);
    saveChat();
}

} // namespace quorvane
