/*
 * Clicks through the Telegram card against a mock account server and reads the outcome from its
 * labels, the group's phase, the hub's chat and toast, the clipboard and a recording opener.
 * init() makes a fresh ShellWorld and TelegramGroup for each test and registers the group with the
 * hub; the card is then built over both. Tests that need a session call signIn() before building
 * the card. Server answers arrive through the event loop, so checks that depend on them are
 * retried, while local effects such as copying are checked at once.
 */
#include "../shell/ShellWorld.h"

#include "hub/TelegramGroup.h"
#include "pages/PageContext.h"
#include "pages/settings/SettingsScreen.h"
#include "pages/telegram/TelegramCard.h"
#include "platform/UrlOpener.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace quorvane;
using namespace quorvane::test;
using namespace Qt::StringLiterals;

namespace {

const QString telegramPath = u"/api/client/telegram"_s;

// Keeps the addresses it is asked to open, so no browser starts and a test can inspect them.
class RecordingOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};

} // namespace

class TelegramCardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellWorld> m_world;
    std::unique_ptr<TelegramGroup> m_telegram;
    // Lives as long as the test object, unlike the world and the group, so init() has to empty it
    // between tests.
    RecordingOpener m_opener;

    LiveHub& hub() { return m_world->hub; }

    std::unique_ptr<TelegramCard> card()
    {
        auto made = std::make_unique<TelegramCard>(*m_telegram, hub(), m_world->crm(), m_opener);
        made->resize(760, made->sizeHint().height());
        made->show();
        return made;
    }
    // Signed in on the website interface, with the hub active for that account.
    void signIn()
    {
        // The session is restored first, then the hub is activated under a key made of the
        // server's base and the owner. The vault goes in by pointer and belongs to the same
        // ShellWorld as the hub.
        m_world->mock.restored(m_world->mock.websiteToken());
        hub().activate(u"client:"_s + m_world->mock.base() + u"|owner@mock.quorvane.test"_s, &m_world->vault);
    }

    // Reads the label without a null check, so the card must hold it in every state tested.
    static QString status(QWidget& card) { return card.findChild<QLabel*>(u"telegram-status"_s)->text(); }
    // Null when the card has no such button, which the tests use to show that an action is not
    // offered.
    static QPushButton* button(QWidget& card, const QString& name) { return card.findChild<QPushButton*>(name); }
    // The pending chat's approve button.
    QPushButton* approveButton(QWidget& card)
    {
        // Only the first pending chat is looked at: with id "7" the button sought is
        // "telegram-approve-7". The result is also null while the card has not built that button.
        const TelegramGroup::Links pending = m_telegram->pendingLinks();
        return pending.isEmpty() ? nullptr : button(card, u"telegram-approve-"_s + pending.first().id);
    }
    QStringList approvals() const
    {
        QStringList lines;
        for (const ChatLine& line : m_world->hub.chat()) {
            if (line.text.startsWith(u"Approved Telegram group"))
                lines.append(line.text);
        }
        return lines;
    }
    // Says only that the group has come to rest, not how it went; callers check the phase or the
    // pending links for the outcome.
    bool settled() const
    {
        return !m_telegram->busy() && m_telegram->phase().kind != TelegramGroup::Phase::Kind::checking;
    }

private Q_SLOTS:
    void init()
    {
        // The world comes first, since hub() reaches through it when the group is registered
        // below.
        m_world = std::make_unique<ShellWorld>();
        m_telegram = std::make_unique<TelegramGroup>();
        hub().setTelegram(m_telegram.get());
        m_opener.opened.clear();
    }
    void cleanup()
    {
        // The group goes before the world. Cards and pages are locals of the test functions, so
        // they are already gone when this runs.
        m_telegram.reset();
        m_world.reset();
    }

    void signedOut()
    {
        auto view = card();
        QCOMPARE(status(*view), u"Sign in to see your Telegram group"_s);
        // The check button stays in place but disabled, whereas the link button is missing
        // altogether.
        QVERIFY(!button(*view, u"telegram-check"_s)->isEnabled());
        QVERIFY(!button(*view, u"telegram-link"_s));
        shoot(*view, u"telegram-signed-out"_s);
    }

    void linkThenApprove()
    {
        signIn();
        auto view = card();
        // Read without waiting: the card says this before the check button is pressed.
        QCOMPARE(status(*view), u"Checking your Telegram link…"_s);
        shoot(*view, u"telegram-checking"_s);

        button(*view, u"telegram-check"_s)->click();
        QTRY_COMPARE(status(*view), u"Linked · Pellaton Auto front desk"_s);
        // A linked group and a chat still awaiting approval can stand side by side.
        QVERIFY(approveButton(*view));
        QCOMPARE(button(*view, u"telegram-link"_s)->text(), u"Link another group"_s);
        shoot(*view, u"telegram-linked-pending"_s);

        button(*view, u"telegram-link"_s)->click();
        QTRY_VERIFY(button(*view, u"telegram-copy"_s));
        const QString command = view->findChild<QLabel*>(u"telegram-command"_s)->text();
        QVERIFY(command.startsWith(u"/connect "));
        shoot(*view, u"telegram-offer"_s);
        button(*view, u"telegram-copy"_s)->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), command);
        QCOMPARE(hub().toast(), std::optional(u"Copied the /connect command"_s));
        button(*view, u"telegram-open"_s)->click();
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first().host(), u"t.me"_s);

        approveButton(*view)->click();
        // Being settled would not prove the approval went through, so the wait also needs the
        // pending list to empty.
        QTRY_VERIFY(settled() && m_telegram->pendingLinks().isEmpty());
        // An exact list, so an approval posted twice would fail as well.
        QCOMPARE(approvals(), QStringList{u"Approved Telegram group \"Private chat\""_s});
        QVERIFY(!approveButton(*view));
        // The offer stays after the state was read again.
        QVERIFY(button(*view, u"telegram-copy"_s));
        shoot(*view, u"telegram-approved"_s);
    }

    void refusedApprovalPostsNothing()
    {
        signIn();
        auto view = card();
        button(*view, u"telegram-check"_s)->click();
        QTRY_VERIFY(approveButton(*view));
        // Set only now and only for POST: the state had to be read normally first, or there would
        // be no approve button to press.
        m_world->mock.server.setOverride(
            "POST", telegramPath, MockAccount::canned(500, "application/json", R"({"error":"Telegram is down"})"));
        approveButton(*view)->click();
        QTRY_VERIFY(settled());
        QCOMPARE(m_telegram->phase().kind, TelegramGroup::Phase::Kind::unavailable);
        // The chat may announce an approval only after the server has accepted it.
        QVERIFY(approvals().isEmpty());
        QCOMPARE(status(*view), m_telegram->phase().text);
        QVERIFY(!button(*view, u"telegram-link"_s));
        // Checking again remains possible after the failure, though linking is withdrawn.
        QVERIFY(button(*view, u"telegram-check"_s)->isEnabled());
        shoot(*view, u"telegram-unavailable"_s);
    }

    void settingsPageHoldsTheCard()
    {
        signIn();
        SettingsScreen settings({m_world->crm(), m_world->hub, m_world->tenant, m_world->store});
        // The page is the card's parent and deletes it, so no smart pointer holds it here.
        settings.telegramSlot()->addWidget(new TelegramCard(*m_telegram, hub(), m_world->crm(), m_opener, &settings));
        settings.resize(1100, 900);
        settings.show();
        // isVisible() is true only if every ancestor is shown too, so this covers the slot as well
        // as the label.
        QVERIFY(settings.findChild<QLabel*>(u"telegram-status"_s)->isVisible());
        // A fixed pause that keeps the event loop running, so pending layout and painting can
        // happen before the picture.
        QTest::qWait(200);
        shoot(settings, u"settings-with-telegram"_s);
    }
};

QUORVANE_TEST_MAIN(TelegramCardTest)
#include "tst_telegramcard.moc"
