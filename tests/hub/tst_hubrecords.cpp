/*
 * Pins the stored JSON text of the hub's records and the display texts of the reminder templates.
 * A row in coding_data pairs a text with a check built by codes or refuses, and coding only runs
 * that check, so one table holds rows for unlike record types. Rows made with codes fix both
 * directions, which makes key order, number form and left-out optional keys part of the contract.
 * Rows made with refuses fix what a reader must reject.
 */
#include "hub/HubRecords.h"
#include "hub/LiveHub.h"
#include "support/TestMain.h"

#include <functional>

using namespace quorvane;

namespace {

// Checks that a value writes exactly this text and reads back from it as itself.
using Coding = std::function<void(const QByteArray&)>;

// T is known only in here: the returned function hides it, which lets records of different types
// share one column. The value is captured by copy because the check runs long after the row's
// temporaries are gone.
template <class T>
Coding codes(T value)
{
    return [value](const QByteArray& text) {
        QCOMPARE(json::encode(value), text);
        QCOMPARE(json::decode<T>(text), value);
    };
}

// Checks that the text does not read as T.
template <class T>
Coding refuses()
{
    // DecodeError is the one outcome that passes. Text that reads into a half-filled record, or an
    // exception of an unrelated type, fails the row.
    return [](const QByteArray& text) { QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<T>(text)); };
}

// Given in lower case while the texts below hold upper case, so the rows also show how ids are
// written. The literal must stay a valid UUID, as the result is dereferenced at once.
const Uuid itemId = *Uuid::parse(u"6f1c2b7e-0d4a-4c1e-9a55-1b2c3d4e5f60");

ChatLine chatLine(std::optional<QString> page, std::optional<QString> link, std::optional<QString> kind,
                  std::optional<QString> detail)
{
    // Filled by position, so the order must follow the members: page comes before the date, and
    // link, kind and detail after it, as the keys do in the text.
    return {itemId,
            QStringLiteral("Tevo"),
            QStringLiteral("Two calls today"),
            std::move(page),
            Instant::fromReferenceSeconds(788918400.5),
            std::move(link),
            std::move(kind),
            std::move(detail)};
}

ReminderItem item(const QString& templateName)
{
    return {itemId,
            QStringLiteral("s1"),
            QStringLiteral("Ana"),
            templateName,
            QStringLiteral("Hi Ana"),
            Instant::fromReferenceSeconds(788918400.5),
            QStringLiteral("Waiting")};
}

} // namespace

// Lets a test column carry a Coding. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Coding)

class HubRecordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Coding>("check");

        const Instant first = Instant::fromReferenceSeconds(700000123.5);
        const Instant second = Instant::fromReferenceSeconds(700086400.25);
        QTest::newRow("contact with snooze")
            << QByteArray(R"({"dates":[700000123.5,700086400.25],"snoozedUntil":700000123.5})")
            << codes(ContactRecord{{first, second}, first});
        // An empty list is still written as [], while an unset snooze leaves its key out.
        QTest::newRow("contact without snooze") << QByteArray(R"({"dates":[]})") << codes(ContactRecord{});
        QTest::newRow("contact log keyed by customer")
            << QByteArray(R"({"s1":{"dates":[700000123.5]},"s2":{"dates":[],"snoozedUntil":700086400.25}})")
            << codes(ContactLog{{QStringLiteral("s1"), {{first}, std::nullopt}}, {QStringLiteral("s2"), {{}, second}}});
        QTest::newRow("contact without dates")
            << QByteArray(R"({"snoozedUntil":700000123.5})") << refuses<ContactRecord>();
        // s1 would read on its own, yet the missing dates in s2 make the whole log throw instead
        // of yielding a log with one customer.
        QTest::newRow("one bad contact fails the log")
            << QByteArray(R"({"s1":{"dates":[]},"s2":{"snoozedUntil":1}})") << refuses<ContactLog>();

        // The rows below edit copies of this text, and their search strings must match it exactly.
        // A replace that finds nothing leaves the text whole, and a refuses row then fails because
        // the item reads.
        const QByteArray queued =
            R"({"id":"6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60","customerId":"s1","name":"Ana",)"
            R"("template":"Winter prep","message":"Hi Ana","created":788918400.5,"status":"Waiting"})";
        QTest::newRow("queue item") << queued << codes(item(QStringLiteral("Winter prep")));
        QTest::newRow("queue item with an unknown template")
            << QByteArray(queued).replace("Winter prep", "Tyre swap") << codes(item(QStringLiteral("Tyre swap")));
        // The comma goes with the key, which leaves valid JSON, so the refusal comes from the
        // missing status and not from the syntax.
        QTest::newRow("queue item without status")
            << QByteArray(queued).replace(R"(,"status":"Waiting")", "") << refuses<ReminderItem>();
        // Dropping the first hyphen keeps all 32 hex digits but leaves three hyphens, and that is
        // already no id.
        QTest::newRow("queue item id not a UUID")
            << QByteArray(queued).replace("6F1C2B7E-", "6F1C2B7E") << refuses<ReminderItem>();

        const QByteArray full =
            R"({"id":"6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60","role":"Tevo","text":"Two calls today",)"
            R"("page":"Calls","date":788918400.5,"link":"page:Calls","kind":"call-summary","detail":"calls"})";
        QTest::newRow("chat line") << full
                                   << codes(chatLine(QStringLiteral("Calls"), QStringLiteral("page:Calls"),
                                                     QStringLiteral("call-summary"), QStringLiteral("calls")));
        QTest::newRow("chat line without optional keys") << QByteArray(
            R"({"id":"6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60","role":"Tevo","text":"Two calls today","date":788918400.5})")
                                                         << codes(chatLine(std::nullopt, std::nullopt, std::nullopt,
                                                                           std::nullopt));
        QTest::newRow("one chat line without date fails the chat")
            << "[" + full + R"(,{"id":"6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F61","role":"You","text":"hi"}])"
            << refuses<LiveHub::Chat>();
        // The slash in the url is written as \/ and reads back as a plain one.
        QTest::newRow("lead source")
            << QByteArray(R"({"id":"6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60","name":"Shop","url":"shop.test\/login",)"
                          R"("username":"owner","added":788918400.5})")
            << codes(SourceConnection{itemId, QStringLiteral("Shop"), QStringLiteral("shop.test/login"),
                                      QStringLiteral("owner"), Instant::fromReferenceSeconds(788918400.5)});
        QTest::newRow("lead source without its date")
            << QByteArray(R"({"id":"6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60","name":"Shop","url":"x","username":"o"})")
            << refuses<SourceConnection>();

        const AnnouncedState announced{{QStringLiteral("call-a"), QStringLiteral("lead-b")},
                                       true,
                                       {QStringLiteral("call")},
                                       QStringLiteral("2025-03-04"),
                                       second};
        QTest::newRow("announced") << QByteArray(
            R"({"seen":["call-a","lead-b"],"seeded":true,"seededKinds":["call"],"briefingDay":"2025-03-04","lastRun":700086400.25})")
                                   << codes(announced);
        // Server ids are kept packed in memory: each reads back in its own case, and all are written in
        // the order of their texts.
        const AnnouncedState serverIds{{QStringLiteral("lead-b"),
                                        QStringLiteral("call-6f1c2b7e-0d4a-4c1e-9a55-1b2c3d4e5f60"),
                                        QStringLiteral("call-6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60"),
                                        QStringLiteral("call-6f1c2B7E-0d4a-4c1e-9a55-1b2c3d4e5f60"),
                                        QStringLiteral("booking-00000000-0000-0000-0000-000000000001"),
                                        QStringLiteral("lead-6f1c2b7e-0d4a-4c1e-9a55-1b2c3d4e5f6"),
                                        QStringLiteral("lead-6f1c2b7e-0d4a-4c1e-9a55_1b2c3d4e5f60")},
                                       false,
                                       {},
                                       QString(),
                                       std::nullopt};
        // Upper-case letters sort before lower-case ones, so call-6F comes before call-6f, and
        // call-6f1c2B before call-6f1c2b. Of the lead ids, one is a digit short and one has an
        // underscore for its last hyphen; neither is a UUID, yet both must come back unchanged.
        // lead-b is given first and written last, since 6 sorts before b.
        QTest::newRow("announced server ids") << QByteArray(
            R"({"seen":["booking-00000000-0000-0000-0000-000000000001","call-6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60",)"
            R"("call-6f1c2B7E-0d4a-4c1e-9a55-1b2c3d4e5f60","call-6f1c2b7e-0d4a-4c1e-9a55-1b2c3d4e5f60",)"
            R"("lead-6f1c2b7e-0d4a-4c1e-9a55-1b2c3d4e5f6","lead-6f1c2b7e-0d4a-4c1e-9a55_1b2c3d4e5f60","lead-b"],)"
            R"("seeded":false,"seededKinds":[],"briefingDay":""})")
                                              << codes(serverIds);
        QTest::newRow("announced without last run")
            << QByteArray(R"({"seen":[],"seeded":false,"seededKinds":[],"briefingDay":""})") << codes(AnnouncedState{});
        // An empty day is written as "", as in the row above, so a missing key is not taken to
        // mean empty.
        QTest::newRow("announced without briefing day")
            << QByteArray(R"({"seen":[],"seeded":false,"seededKinds":[]})") << refuses<AnnouncedState>();
        QTest::newRow("announced with seeded as text")
            << QByteArray(R"({"seen":[],"seeded":"yes","seededKinds":[],"briefingDay":""})")
            << refuses<AnnouncedState>();
    }
    void coding()
    {
        QFETCH(QByteArray, text);
        QFETCH(Coding, check);
        // A failed QCOMPARE returns from the check alone, but Qt Test has recorded the failure by
        // then, and nothing here follows the call.
        check(text);
    }

    void templates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: no template

        QTest::newRow("service") << QStringLiteral("Service reminder") << int(ReminderTemplate::service);
        QTest::newRow("winter") << QStringLiteral("Winter prep") << int(ReminderTemplate::winter);
        QTest::newRow("declined") << QStringLiteral("Declined-work follow-up") << int(ReminderTemplate::declined);
        QTest::newRow("other case") << QStringLiteral("winter prep") << -1;
        QTest::newRow("case name") << QStringLiteral("service") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void templates()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto value = reminderTemplateFromText(text);
        // Comparing as int lets -1 stand for no template, which holds as long as no enumerator has
        // that value.
        QCOMPARE(value ? int(*value) : -1, expected);
        if (value)
            QCOMPARE(reminderTemplateText(*value), text);
    }
};

QUORVANE_TEST_MAIN(HubRecordsTest)
#include "tst_hubrecords.moc"
