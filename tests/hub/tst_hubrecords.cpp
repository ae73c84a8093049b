#include "hub/HubRecords.h"
#include "support/TestMain.h"

#include <functional>

using namespace quorvane;

namespace {

// Checks that a value writes exactly this text and reads back from it as itself.
using Coding = std::function<void(const QByteArray&)>;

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
    return [](const QByteArray& text) { QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<T>(text)); };
}

const Uuid itemId = *Uuid::parse(u"6f1c2b7e-0d4a-4c1e-9a55-1b2c3d4e5f60");

ReminderItem item(const QString& templateName)
{
    return {itemId, QStringLiteral("s1"), QStringLiteral("Ana"), templateName, QStringLiteral("Hi Ana"),
            Instant::fromReferenceSeconds(788918400.5), QStringLiteral("Waiting")};
}

} // namespace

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
        QTest::newRow("contact without snooze") << QByteArray(R"({"dates":[]})") << codes(ContactRecord{});
        QTest::newRow("contact log keyed by customer")
            << QByteArray(R"({"s1":{"dates":[700000123.5]},"s2":{"dates":[],"snoozedUntil":700086400.25}})")
            << codes(ContactLog{{QStringLiteral("s1"), {{first}, std::nullopt}},
                                {QStringLiteral("s2"), {{}, second}}});
        QTest::newRow("contact without dates") << QByteArray(R"({"snoozedUntil":700000123.5})") << refuses<ContactRecord>();
        QTest::newRow("one bad contact fails the log")
            << QByteArray(R"({"s1":{"dates":[]},"s2":{"snoozedUntil":1}})") << refuses<ContactLog>();

        const QByteArray queued = R"({"id":"6F1C2B7E-0D4A-4C1E-9A55-1B2C3D4E5F60","customerId":"s1","name":"Ana",)"
                                  R"("template":"Winter prep","message":"Hi Ana","created":788918400.5,"status":"Waiting"})";
        QTest::newRow("queue item") << queued << codes(item(QStringLiteral("Winter prep")));
        QTest::newRow("queue item with an unknown template")
            << QByteArray(queued).replace("Winter prep", "Tyre swap") << codes(item(QStringLiteral("Tyre swap")));
        QTest::newRow("queue item without status") << QByteArray(queued).replace(R"(,"status":"Waiting")", "")
                                                   << refuses<ReminderItem>();
        QTest::newRow("queue item id not a UUID") << QByteArray(queued).replace("6F1C2B7E-", "6F1C2B7E")
                                                  << refuses<ReminderItem>();

        const AnnouncedState announced{{QStringLiteral("call-a"), QStringLiteral("lead-b")}, true,
                                       {QStringLiteral("call")}, QStringLiteral("2025-03-04"), second};
        QTest::newRow("announced")
            << QByteArray(R"({"seen":["call-a","lead-b"],"seeded":true,"seededKinds":["call"],"briefingDay":"2025-03-04","lastRun":700086400.25})")
            << codes(announced);
        QTest::newRow("announced without last run")
            << QByteArray(R"({"seen":[],"seeded":false,"seededKinds":[],"briefingDay":""})") << codes(AnnouncedState{});
        QTest::newRow("announced without briefing day")
            << QByteArray(R"({"seen":[],"seeded":false,"seededKinds":[]})") << refuses<AnnouncedState>();
        QTest::newRow("announced with seeded as text")
            << QByteArray(R"({"seen":[],"seeded":"yes","seededKinds":[],"briefingDay":""})") << refuses<AnnouncedState>();
    }
    void coding()
    {
        QFETCH(QByteArray, text);
        QFETCH(Coding, check);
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
        QCOMPARE(value ? int(*value) : -1, expected);
        if (value)
            QCOMPARE(reminderTemplateText(*value), text);
    }
};

QUORVANE_TEST_MAIN(HubRecordsTest)
#include "tst_hubrecords.moc"
