#include "HubWorld.h"
#include "account/MockAccount.h"
#include "core/Digest.h"
#include "core/Rfc3339.h"
#include "hub/TelegramMirror.h"
#include "support/TestMain.h"

#include <algorithm>

using namespace quorvane;
using namespace quorvane::test;

namespace {

const QString telegramPath = QStringLiteral("/api/client/telegram");
const QString shopIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|owner@shop.test");
const QString otherIdentity = QStringLiteral("client:https://app.quorvane.com/api/v1/client/|other@shop.test");

TGLink link(const QString& id, std::optional<bool> active, std::optional<bool> pending = std::nullopt,
            std::optional<QString> title = std::nullopt, std::optional<QString> chatType = std::nullopt)
{
    return {id, std::move(title), std::move(chatType), active, pending, std::nullopt};
}

TGMessage message(const QString& id, std::optional<QString> linkId, std::optional<QString> body,
                  std::optional<QString> created = std::nullopt)
{
    TGMessage made;
    made.id = id;
    made.link_id = std::move(linkId);
    made.body = std::move(body);
    made.created_at = std::move(created);
    return made;
}

TGMessage sent(const std::optional<QString>& direction, const std::optional<QString>& sender,
               const QString& linkId = QStringLiteral("g"))
{
    TGMessage made = message(QStringLiteral("m"), linkId, QStringLiteral("hi"));
    made.direction = direction;
    made.sender_name = sender;
    return made;
}

QStringList ids(const QList<TGMessage>& messages)
{
    QStringList list;
    for (const TGMessage& each : messages)
        list.append(each.id);
    return list;
}

QSet<QString> idSet(const QStringList& list) { return {list.cbegin(), list.cend()}; }

QString minute(int n) { return QString::asprintf("2025-06-01T09:%02d:00Z", n); }

const QList<TGLink> chats{link(QStringLiteral("g"), true, std::nullopt, QStringLiteral("Front desk")),
                          link(QStringLiteral("p"), true, true),
                          link(QStringLiteral("x"), false, std::nullopt, QString(), QStringLiteral("private"))};

} // namespace

class TelegramMirrorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MockAccount> m_mock;
    std::unique_ptr<HubWorld> m_world;
    std::unique_ptr<TelegramGroup> m_group;
    CRM* m_crm = nullptr;

    LiveHub& hub() { return m_world->hub; }
    void answer(const QList<TGLink>& links, const QList<TGMessage>& messages)
    {
        m_mock->server.setOverride(
            "GET", telegramPath,
            MockAccount::Canned{200, "application/json", json::encode(TGWorkspace{links, messages, true}), {}, 0});
    }
    void poll() { await(hub().pollTelegram(*m_crm)); }
    QStringList seen(const QString& identity = shopIdentity) const
    {
        return m_world->settings->value(QStringLiteral("tevo8.telegram.seen.") + sha256Hex(identity)).toStringList();
    }
    LiveHub::Chat mirrored() const
    {
        LiveHub::Chat lines = m_world->hub.chat();
        lines.removeIf([](const ChatLine& line) { return !line.kind || !line.kind->startsWith(u"telegram"); });
        return lines;
    }
    QStringList linkLines() const
    {
        QStringList texts;
        for (const ChatLine& line : m_world->hub.chat()) {
            if (line.kind == u"settings")
                texts.append(line.text);
        }
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        m_mock = std::make_unique<MockAccount>();
        m_world = std::make_unique<HubWorld>();
        m_group = std::make_unique<TelegramGroup>();
        m_crm = &m_mock->restored(m_mock->websiteToken());
        hub().activate(shopIdentity, &m_world->vault);
        hub().setTelegram(m_group.get());
    }
    void cleanup()
    {
        m_group.reset();
        m_world.reset();
        m_mock.reset();
    }

    void fresh_data()
    {
        QTest::addColumn<QList<TGMessage>>("messages");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<QStringList>("expected");

        const QList<TGMessage> mixed{
            message(QStringLiteral("late"), QStringLiteral("g"), QStringLiteral("b"), minute(30)),
            message(QStringLiteral("fraction"), QStringLiteral("g"), QStringLiteral("b"),
                    QStringLiteral("2025-06-01T09:20:00.750Z")),
            message(QStringLiteral("old"), QStringLiteral("g"), QStringLiteral("b"),
                    QStringLiteral("2025-06-01T09:20:00Z")),
            message(QStringLiteral("unreadable"), QStringLiteral("g"), QStringLiteral("b"),
                    QStringLiteral("yesterday")),
            message(QStringLiteral("no time"), QStringLiteral("g"), QStringLiteral("b")),
            message(QStringLiteral("blank"), QStringLiteral("g"), QStringLiteral(" \n\t\r\n"), minute(1)),
            message(QStringLiteral("no body"), QStringLiteral("g"), std::nullopt, minute(1)),
            message(QStringLiteral("no link"), std::nullopt, QStringLiteral("b"), minute(1)),
            message(QStringLiteral("pending chat"), QStringLiteral("p"), QStringLiteral("b"), minute(1)),
            message(QStringLiteral("inactive chat"), QStringLiteral("x"), QStringLiteral("b"), minute(1)),
            message(QStringLiteral("unknown chat"), QStringLiteral("q"), QStringLiteral("b"), minute(1))};
        QTest::newRow("qualifying, oldest first, undated first")
            << mixed << QStringList() << qsizetype(20)
            << QStringList{QStringLiteral("unreadable"), QStringLiteral("no time"), QStringLiteral("old"),
                           QStringLiteral("fraction"), QStringLiteral("late")};
        QTest::newRow("seen ones skipped, no limit once something is seen")
            << mixed << QStringList{QStringLiteral("old"), QStringLiteral("elsewhere")} << qsizetype(1)
            << QStringList{QStringLiteral("unreadable"), QStringLiteral("no time"), QStringLiteral("fraction"),
                           QStringLiteral("late")};
        QTest::newRow("first sync keeps the newest") << mixed << QStringList() << qsizetype(2)
                                                     << QStringList{QStringLiteral("fraction"), QStringLiteral("late")};
    }
    void fresh()
    {
        QFETCH(QList<TGMessage>, messages);
        QFETCH(QStringList, seen);
        QFETCH(qsizetype, limit);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(TelegramMirror::fresh(messages, chats, idSet(seen), limit)), expected);
    }

    void remember_data()
    {
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<qsizetype>("cap");
        QTest::addColumn<QStringList>("expected");

        QStringList stored;
        for (int i = 0; i < 600; ++i)
            stored.append(QStringLiteral("s%1").arg(i));
        QStringList answer = stored.mid(551);
        answer.append(QStringLiteral("new"));
        QTest::newRow("union within the cap")
            << QStringList{QStringLiteral("a")} << QStringList{QStringLiteral("a"), QStringLiteral("b")} << qsizetype(3)
            << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("union at the cap")
            << QStringList{QStringLiteral("a")} << QStringList{QStringLiteral("b"), QStringLiteral("c")} << qsizetype(3)
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QTest::newRow("600 stored, 50 answered with 1 new") << stored << answer << qsizetype(600) << answer;
        QTest::newRow("over the cap: the answer's last ones")
            << QStringList{QStringLiteral("a"), QStringLiteral("b")}
            << QStringList{QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")} << qsizetype(2)
            << QStringList{QStringLiteral("d"), QStringLiteral("e")};
    }
    void remember()
    {
        QFETCH(QStringList, seen);
        QFETCH(QStringList, answer);
        QFETCH(qsizetype, cap);
        QFETCH(QStringList, expected);
        QList<TGMessage> messages;
        for (const QString& id : answer)
            messages.append(message(id, std::nullopt, std::nullopt));
        QCOMPARE(TelegramMirror::remember(idSet(seen), messages, cap), idSet(expected));
    }

    void role_data()
    {
        QTest::addColumn<TGMessage>("message");
        QTest::addColumn<QString>("role");
        const QString outbound = QStringLiteral("outbound");
        QTest::newRow("bot reply as TEVO")
            << sent(outbound, QStringLiteral("TEVO")) << QStringLiteral("Telegram · Front desk · Tevo bot reply");
        QTest::newRow("bot reply, empty sender")
            << sent(outbound, QString()) << QStringLiteral("Telegram · Front desk · Tevo bot reply");
        QTest::newRow("bot reply, no sender")
            << sent(outbound, std::nullopt) << QStringLiteral("Telegram · Front desk · Tevo bot reply");
        QTest::newRow("bot reply, named")
            << sent(outbound, QStringLiteral("Tevo")) << QStringLiteral("Telegram · Front desk · Tevo");
        QTest::newRow("inbound, no sender")
            << sent(QStringLiteral("inbound"), std::nullopt) << QStringLiteral("Telegram · Front desk · Group member");
        QTest::newRow("no direction, named")
            << sent(std::nullopt, QStringLiteral("TEVO")) << QStringLiteral("Telegram · Front desk · TEVO");
        QTest::newRow("inactive chat still named") << sent(std::nullopt, QStringLiteral("Ana"), QStringLiteral("x"))
                                                   << QStringLiteral("Telegram · Private chat · Ana");
        QTest::newRow("untitled pending chat") << sent(std::nullopt, QStringLiteral("Ana"), QStringLiteral("p"))
                                               << QStringLiteral("Telegram · Telegram group · Ana");
        QTest::newRow("unknown chat") << sent(std::nullopt, QStringLiteral("Ana"), QStringLiteral("q"))
                                      << QStringLiteral("Telegram · Telegram · Ana");
        TGMessage unlinked = sent(std::nullopt, QStringLiteral("Ana"));
        unlinked.link_id.reset();
        QTest::newRow("no chat") << unlinked << QStringLiteral("Telegram · Telegram · Ana");
    }
    void role()
    {
        QFETCH(TGMessage, message);
        QFETCH(QString, role);
        QCOMPARE(TelegramMirror::role(message, chats), role);
    }

    void firstSyncThenRepeats()
    {
        // One line already in the chat, dated among the history to come.
        ChatLine before;
        before.role = QStringLiteral("You");
        before.text = QStringLiteral("before");
        before.date = *parseRfc3339(QStringLiteral("2025-06-01T09:20:30Z"));
        hub().setChat({before});

        QList<TGMessage> messages;
        for (int i = 34; i >= 0; --i) { // newest first, as a server might send them
            TGMessage each = message(QStringLiteral("m%1").arg(i), QStringLiteral("g"),
                                     QStringLiteral("body %1").arg(i), minute(i));
            each.sender_name = QStringLiteral("Ana");
            each.direction = i % 2 ? QStringLiteral("outbound") : QStringLiteral("inbound");
            messages.append(each);
        }
        messages.append(message(QStringLiteral("blank"), QStringLiteral("g"), QStringLiteral("  ")));
        messages.append(message(QStringLiteral("waiting"), QStringLiteral("p"), QStringLiteral("hello"), minute(40)));
        answer(chats, messages);
        poll();

        const LiveHub::Chat lines = mirrored();
        QCOMPARE(lines.size(), 20);
        for (int k = 0; k < 20; ++k) {
            const int i = 15 + k;
            QCOMPARE(lines[k].text, QStringLiteral("body %1").arg(i));
            QCOMPARE(lines[k].date, *parseRfc3339(minute(i)));
            QCOMPARE(lines[k].kind,
                     std::optional<QString>(i % 2 ? QStringLiteral("telegram-out") : QStringLiteral("telegram")));
            QCOMPARE(lines[k].role, QStringLiteral("Telegram · Front desk · Ana"));
            QCOMPARE(lines[k].page, std::nullopt);
            QCOMPARE(lines[k].link, std::nullopt);
        }
        QCOMPARE(idSet(seen()), idSet(ids(messages)));
        QVERIFY(std::is_sorted(hub().chat().cbegin(), hub().chat().cend(),
                               [](const ChatLine& a, const ChatLine& b) { return a.date < b.date; }));
        QCOMPARE(hub().chat()[6].text, QStringLiteral("before")); // after 09:15 … 09:20
        QCOMPARE(linkLines().size(), 1);
        QTRY_COMPARE(m_world->vault.load<LiveHub::Chat>(QStringLiteral("tevo5-chat-") + sha256Hex(shopIdentity))
                         .value_or(LiveHub::Chat()),
                     hub().chat());

        // The same answer again mirrors nothing.
        const LiveHub::Chat after = hub().chat();
        poll();
        QCOMPARE(hub().chat(), after);

        // One new message, older than the chat's last line, is appended as it is: no second sort.
        messages.append(message(QStringLiteral("late"), QStringLiteral("g"), QStringLiteral("late one"), minute(0)));
        answer(chats, messages);
        poll();
        QCOMPARE(hub().chat().size(), after.size() + 1);
        QCOMPARE(hub().chat().last().text, QStringLiteral("late one"));
        QCOMPARE(hub().chat().sliced(0, after.size()), after);
        QVERIFY(seen().contains(QStringLiteral("late")));
    }

    void undatedLineIsDatedNow()
    {
        answer(chats, {message(QStringLiteral("u"), QStringLiteral("g"), QStringLiteral(" kept as sent \n"),
                               QStringLiteral("soon"))});
        const Instant start = Instant::now();
        poll();
        const LiveHub::Chat lines = mirrored();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().text, QStringLiteral(" kept as sent \n"));
        QVERIFY(lines.first().date >= start);
    }

    void linkLineOncePerName()
    {
        answer(chats, {});
        poll();
        // Another line in between, so only the name (not the repeat window) holds the second back.
        hub().event(QStringLiteral("Synced"), QStringLiteral("sync"));
        poll();
        const QString line = QStringLiteral(
            "Telegram group \"Front desk\" is linked to @QUORVANE_TEVO_BOT · its conversation appears here");
        QCOMPARE(linkLines(), QStringList{line});
        QCOMPARE(hub().chat().first().link, std::optional<QString>(QStringLiteral("page:Settings")));
        QVERIFY(seen().isEmpty());

        QList<TGLink> renamed = chats;
        renamed[0].title = QStringLiteral("Service bay");
        answer(renamed, {message(QStringLiteral("n"), QStringLiteral("g"), QStringLiteral("hello"))});
        poll();
        QCOMPARE(linkLines().size(), 2);
        QVERIFY(linkLines().last().contains(u"\"Service bay\""));
        // The announcement comes before the poll's mirrored line.
        QCOMPARE(hub().chat().last().text, QStringLiteral("hello"));

        // A new identity announces the group again.
        hub().activate(otherIdentity, &m_world->vault);
        poll();
        QCOMPARE(linkLines().size(), 1);
    }

    void notLinkedWithoutMessagesTouchesNothing()
    {
        answer({link(QStringLiteral("p"), false, true)}, {});
        poll();
        QVERIFY(hub().chat().isEmpty());
        QVERIFY(!m_world->settings->contains(QStringLiteral("tevo8.telegram.seen.") + sha256Hex(shopIdentity)));
    }

    void identitySwitchDuringTheRequest()
    {
        answer(chats, {message(QStringLiteral("m"), QStringLiteral("g"), QStringLiteral("hello"), minute(1))});
        m_mock->server.setDelay("GET", telegramPath, 300);
        auto polling = hub().pollTelegram(*m_crm);
        hub().activate(otherIdentity, &m_world->vault);
        await(std::move(polling));
        QVERIFY(hub().chat().isEmpty());
        QVERIFY(seen(shopIdentity).isEmpty() && seen(otherIdentity).isEmpty());
    }

    void stopsWithoutWhatItNeeds()
    {
        answer(chats, {message(QStringLiteral("m"), QStringLiteral("g"), QStringLiteral("hello"), minute(1))});
        hub().activate(QStringLiteral("local:6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60"), &m_world->vault);
        poll();
        hub().activate(shopIdentity, &m_world->vault);
        hub().setTelegram(nullptr);
        poll();
        QVERIFY(hub().chat().isEmpty());
        QVERIFY(m_mock->seen().isEmpty());
    }
};

QUORVANE_TEST_MAIN(TelegramMirrorTest)
#include "tst_telegrammirror.moc"
