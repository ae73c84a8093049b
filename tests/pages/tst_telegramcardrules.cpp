#include "pages/telegram/TelegramCardRules.h"
#include "support/TestMain.h"

using namespace quorvane;
using namespace Qt::StringLiterals;
using Kind = TelegramGroup::Phase::Kind;
using Controls = telegramcard::LinkControls;

namespace {

TGLink link(std::optional<bool> active, std::optional<bool> pending, std::optional<QString> title = std::nullopt,
            std::optional<QString> chatType = std::nullopt, std::optional<QString> linkedAt = std::nullopt)
{
    return {QStringLiteral("7E1C0B7E-0D4A-4C1E-9A55-1B2C3D4E5F60"),
            std::move(title),
            std::move(chatType),
            active,
            pending,
            std::move(linkedAt)};
}

TelegramGroup::Phase phase(Kind kind) { return {kind, {}}; }

} // namespace

Q_DECLARE_METATYPE(quorvane::TelegramGroup::Phase)
Q_DECLARE_METATYPE(quorvane::TGLink)
Q_DECLARE_METATYPE(quorvane::Tint)
Q_DECLARE_METATYPE(quorvane::telegramcard::LinkControls)
Q_DECLARE_METATYPE(quorvane::telegramcard::Mark)
Q_DECLARE_METATYPE(std::optional<QString>)

class TelegramCardRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusText_data()
    {
        QTest::addColumn<TelegramGroup::Phase>("phase");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QList<TGLink>>("active");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tint>("tint");
        const QList<TGLink> front{link(true, std::nullopt, u"Front desk"_s),
                                  link(true, std::nullopt, u"Back office"_s)};
        QTest::newRow("unknown, signed in")
            << phase(Kind::unknown) << true << QList<TGLink>{} << u"Checking your Telegram link…"_s << Tint::Yellow;
        QTest::newRow("checking, signed out") << phase(Kind::checking) << false << QList<TGLink>{}
                                              << u"Sign in to see your Telegram group"_s << Tint::Yellow;
        QTest::newRow("linked names the first")
            << phase(Kind::linked) << true << front << u"Linked · Front desk"_s << Tint::Green;
        QTest::newRow("linked, none active")
            << phase(Kind::linked) << true << QList<TGLink>{} << u"Linked · "_s << Tint::Green;
        QTest::newRow("pending") << phase(Kind::pending) << true << QList<TGLink>{}
                                 << u"A group is waiting for your approval"_s << Tint::Yellow;
        QTest::newRow("not linked") << phase(Kind::notLinked) << true << QList<TGLink>{}
                                    << u"No Telegram group linked yet"_s << Tint::Grey;
        QTest::newRow("unavailable keeps its sentence")
            << TelegramGroup::Phase::unavailable(u"Telegram isn't available on this Quorvane server yet."_s) << false
            << QList<TGLink>{} << u"Telegram isn't available on this Quorvane server yet."_s << Tint::Orange;
    }
    void statusText()
    {
        QFETCH(TelegramGroup::Phase, phase);
        QFETCH(bool, signedIn);
        QFETCH(QList<TGLink>, active);
        QFETCH(QString, text);
        QFETCH(Tint, tint);
        QCOMPARE(telegramcard::statusText(phase, active, signedIn), text);
        QCOMPARE(telegramcard::statusTint(phase), tint);
    }

    void linkControls_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<TelegramGroup::Phase>("phase");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("haveLinks");
        QTest::addColumn<bool>("offer");
        QTest::addColumn<Controls>("controls");
        const Controls first{Controls::Kind::button, u"Link a Telegram group"_s, true};
        const Controls another{Controls::Kind::button, u"Link another group"_s, true};
        const Controls offer{Controls::Kind::offer, {}, false};
        QTest::newRow("signed out, whatever is held")
            << false << phase(Kind::linked) << false << true << true << true << Controls{};
        QTest::newRow("unavailable") << true << TelegramGroup::Phase::unavailable(u"x"_s) << false << true << false
                                     << false << Controls{};
        QTest::newRow("no links") << true << phase(Kind::notLinked) << false << true << false << false << first;
        QTest::newRow("a link already") << true << phase(Kind::linked) << false << true << true << false << another;
        QTest::newRow("busy") << true << phase(Kind::notLinked) << true << true << false << false
                              << Controls{Controls::Kind::button, first.title, false};
        QTest::newRow("server not ready") << true << phase(Kind::notLinked) << false << false << false << false
                                          << Controls{Controls::Kind::button, first.title, false};
        QTest::newRow("offer held") << true << phase(Kind::pending) << true << false << true << true << offer;
    }
    void linkControls()
    {
        QFETCH(bool, signedIn);
        QFETCH(TelegramGroup::Phase, phase);
        QFETCH(bool, busy);
        QFETCH(bool, ready);
        QFETCH(bool, haveLinks);
        QFETCH(bool, offer);
        QFETCH(Controls, controls);
        QCOMPARE(telegramcard::linkControls(signedIn, phase, busy, ready, haveLinks, offer), controls);
    }

    void spinning()
    {
        QVERIFY(telegramcard::spinning(phase(Kind::checking), false));
        QVERIFY(telegramcard::spinning(phase(Kind::linked), true));
        QVERIFY(!telegramcard::spinning(phase(Kind::unknown), false));
    }

    void linkRows_data()
    {
        QTest::addColumn<TGLink>("link");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<telegramcard::Mark>("mark");
        using telegramcard::Mark;
        QTest::newRow("private chat without title") << link(true, std::nullopt, std::nullopt, u"private"_s)
                                                    << u"Private chat"_s << u"Private · linked "_s << Mark::mirrored;
        QTest::newRow("no title, no type")
            << link(std::nullopt, std::nullopt) << u"Telegram group"_s << u"Group · linked "_s << Mark::disconnected;
        QTest::newRow("both active and pending") << link(true, true, u"Front desk"_s, u"supergroup"_s)
                                                 << u"Front desk"_s << u"Supergroup · linked "_s << Mark::approve;
        QTest::newRow("fractional time") << link(false, std::nullopt, u"Shop"_s, u"group"_s,
                                                 u"2025-06-01T14:30:00.250Z"_s)
                                         << u"Shop"_s << u"Group · linked Jun 1, 2025"_s << Mark::disconnected;
        QTest::newRow("whole seconds") << link(std::nullopt, true, std::nullopt, u"channel group"_s,
                                               u"2025-12-24T09:00:00Z"_s)
                                       << u"Telegram group"_s << u"Channel Group · linked Dec 24, 2025"_s
                                       << Mark::approve;
        QTest::newRow("unreadable time") << link(true, false, u"Shop"_s, u"group"_s, u"yesterday"_s) << u"Shop"_s
                                         << u"Group · linked "_s << Mark::mirrored;
    }
    void linkRows()
    {
        QFETCH(TGLink, link);
        QFETCH(QString, name);
        QFETCH(QString, detail);
        QFETCH(telegramcard::Mark, mark);
        QCOMPARE(link.name(), name);
        QCOMPARE(telegramcard::detailLine(link), detail);
        QCOMPARE(telegramcard::mark(link), mark);
        QCOMPARE(telegramcard::approvedLine(link), u"Approved Telegram group \""_s + link.name() + u'"');
    }

    void privateChat_data()
    {
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<bool>("shown");
        QTest::newRow("https t.me") << std::optional(u"https://t.me/QuorvaneTevoBot?startgroup=abc"_s) << true;
        QTest::newRow("upper-case host") << std::optional(u"https://T.ME/QuorvaneTevoBot"_s) << true;
        QTest::newRow("http") << std::optional(u"http://t.me/QuorvaneTevoBot"_s) << false;
        QTest::newRow("file") << std::optional(u"file:///t.me/QuorvaneTevoBot"_s) << false;
        QTest::newRow("tg scheme") << std::optional(u"tg://resolve?domain=QuorvaneTevoBot"_s) << false;
        QTest::newRow("other host") << std::optional(u"https://telegram.example/QuorvaneTevoBot"_s) << false;
        QTest::newRow("subdomain") << std::optional(u"https://evil.t.me/x"_s) << false;
        QTest::newRow("look-alike suffix") << std::optional(u"https://t.me.example.com/x"_s) << false;
        QTest::newRow("user and password") << std::optional(u"https://t.me:secret@example.com/x"_s) << false;
        QTest::newRow("user on t.me") << std::optional(u"https://someone@t.me/x"_s) << false;
        QTest::newRow("empty") << std::optional(QString()) << false;
        QTest::newRow("none") << std::optional<QString>() << false;
    }
    void privateChat()
    {
        QFETCH(std::optional<QString>, url);
        const auto chat = telegramcard::privateChat(url);
        QFETCH(bool, shown);
        QCOMPARE(chat.has_value(), shown);
        if (chat)
            QCOMPARE(chat->toString(), QUrl(*url).toString());
    }
};

QUORVANE_TEST_MAIN(TelegramCardRulesTest)
#include "tst_telegramcardrules.moc"
