#include "hub/LiveHub.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/tenant/TenantStore.h"
#include "hub/ClientData.h"
#include "hub/Reveal.h"

#include <QStringList>

namespace quorvane {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds firstPause = 220ms;
// Cut at plain spaces only, empty pieces kept; the first piece alone, then three at a time, 14 ms apart.
constexpr Reveal::Pace typedPace{.pieces = Qt::KeepEmptyParts, .pause = 14ms, .every = 3, .pauseFirst = false};

// A new line dated now, without page, link, kind or detail.
ChatLine plainLine(const QString& role, const QString& text)
{
    ChatLine line;
    line.role = role;
    line.text = text;
    return line;
}

} // namespace

void LiveHub::ask(const QString& text, CRM& crm, Store&, TenantStore& tenant)
{
    ask(
        text, ClientData::of(crm),
        [client = QPointer<CRM>(&crm)] {
            if (client)
                client->refresher().refresh();
        },
        tenant.data());
}

void LiveHub::ask(const QString& text, const ClientData& crm, std::function<void()> refresh,
                  const TenantWorkspace& tenant)
{
    // Unicode white space and line breaks, as QString::trimmed() knows them.
    const QString question = text.trimmed();
    if (question.isEmpty())
        return;
    ++m_replyGeneration;

    Chat chat = m_chat;
    if (m_thinking && !m_typing.isEmpty())
        chat.append(plainLine(QStringLiteral("Tevo"), m_typing));
    chat.append(plainLine(QStringLiteral("You"), question));
    setChat(chat);
    setThinking(true);
    setTyping(QString());
    saveChat();

    // Everything the reply says is fixed now; the reveal never looks at the data again.
    reveal(this, respond(question, crm, tenant), std::move(refresh), question, m_replyGeneration);
}

QCoro::Task<> LiveHub::reveal(QPointer<LiveHub> hub, Answer answer, std::function<void()> refresh, QString question,
                              quint64 generation)
{
    const auto current = [&] { return hub && hub->m_replyGeneration == generation; };
    co_await Reveal::pause(hub->m_sleep, firstPause);
    if (!current())
        co_return;
    if (answer.refresh && refresh)
        refresh();

    // A question during the last pause has already kept the revealed part as its own line.
    if (!co_await Reveal::pieces(answer.text, typedPace, hub->m_sleep, current,
                                 [&](const QString& shown) { hub->setTyping(shown); }))
        co_return;

    const bool linked = answer.page && *answer.page != u"Tevo";
    ChatLine line = plainLine(QStringLiteral("Tevo"), answer.text);
    line.page = answer.page;
    line.link = linked ? std::optional(QStringLiteral("page:") + *answer.page) : std::nullopt;
    line.detail = answer.detail;
    Chat chat = hub->m_chat;
    chat.append(line);
    hub->setChat(chat);
    hub->setTyping(QString());
    hub->setThinking(false);
    hub->saveChat();

    if (answer.action) {
        hub->postLocal(localEvent(QStringLiteral("bubble.left.and.text.bubble.right.fill"), Tint::Teal, *answer.action,
                                  question, answer.page.value_or(QStringLiteral("Tevo"))));
    }
}

} // namespace quorvane
