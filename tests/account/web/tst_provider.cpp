#include "account/web/AccountWebsite.h"
#include "account/web/ExportLead.h"
#include "account/web/ExportScript.h"
#include "account/web/ProviderNavigation.h"
#include "account/web/QuorvaneTransport.h"
#include "core/json/JsonReader.h"
#include "support/TestMain.h"

#include <QVariantMap>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(ProviderNavigation::Answer)
Q_DECLARE_METATYPE(ExportScript::Answer::Kind)

namespace {

QString record(const QString& id, const QString& name, const QString& email = QString(),
               const QString& phone = QString(), const QString& request = QString())
{
    return QStringLiteral(R"({"id":"%1","name":"%2","email":"%3","phone":"%4","request":"%5"})")
        .arg(id, name, email, phone, request);
}

QString array(qsizetype count)
{
    QStringList records;
    for (qsizetype i = 0; i < count; ++i)
        records << record(QString::number(i), QStringLiteral("Name %1").arg(i));
    return QLatin1Char('[') + records.join(QLatin1Char(',')) + QLatin1Char(']');
}

QVariantMap answer(const QString& kind, const QString& key = QString(), const QVariant& value = QVariant())
{
    QVariantMap map{{QStringLiteral("kind"), kind}};
    if (!key.isEmpty())
        map.insert(key, value);
    return map;
}

} // namespace

class ProviderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void navigationRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<ProviderNavigation::Answer>("expected");
        using A = ProviderNavigation::Answer;
        QTest::newRow("secure page, any host") << u"https://elsewhere.example/a?b=c"_s << false << A::Allow;
        QTest::newRow("secure page on a port") << u"https://provider.example:8443/"_s << false << A::Allow;
        QTest::newRow("blank page") << u"about:blank"_s << false << A::Allow;
        QTest::newRow("plain page") << u"http://provider.example/"_s << false << A::Cancel;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << false << A::Cancel;
        QTest::newRow("data page") << u"data:text/html,hi"_s << false << A::Cancel;
        QTest::newRow("script address") << u"javascript:alert(1)"_s << false << A::Cancel;
        QTest::newRow("web socket") << u"wss://provider.example/"_s << false << A::Cancel;
        QTest::newRow("user name") << u"https://owner@provider.example/"_s << false << A::Cancel;
        QTest::newRow("user and password") << u"https://owner:secret@provider.example/"_s << false << A::Cancel;
        QTest::newRow("no address") << u""_s << false << A::Cancel;
        QTest::newRow("new window, secure") << u"https://provider.example/next"_s << true << A::OpenHere;
        QTest::newRow("new window, plain") << u"http://provider.example/next"_s << true << A::Cancel;
        QTest::newRow("new window, user name") << u"https://owner@provider.example/"_s << true << A::Cancel;
    }
    void navigationRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, newWindow);
        QFETCH(ProviderNavigation::Answer, expected);
        QCOMPARE(ProviderNavigation::decide(QUrl(address), newWindow), expected);
    }

    void hostCheck_data()
    {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<bool>("same");
        QTest::newRow("any path of the host") << QUrl(QStringLiteral("https://crm.provider.example/leads/42?x=1"))
                                              << u"https://crm.provider.example/sign-in"_s << true;
        QTest::newRow("another port") << QUrl(QStringLiteral("https://crm.provider.example:8443/"))
                                      << u"https://crm.provider.example/"_s << true;
        QTest::newRow("letter case differs")
            << QUrl(QStringLiteral("https://crm.provider.example/")) << u"https://CRM.Provider.Example/login"_s << true;
        QTest::newRow("another host") << QUrl(QStringLiteral("https://evil.example/"))
                                      << u"https://crm.provider.example/"_s << false;
        QTest::newRow("a subdomain") << QUrl(QStringLiteral("https://a.crm.provider.example/"))
                                     << u"https://crm.provider.example/"_s << false;
        QTest::newRow("parent domain") << QUrl(QStringLiteral("https://provider.example/"))
                                       << u"https://crm.provider.example/"_s << false;
        QTest::newRow("no page yet") << QUrl() << u"https://crm.provider.example/"_s << false;
        QTest::newRow("no page, no host") << QUrl() << u"mailto:owner@provider.example"_s << true;
        QTest::newRow("no page, unparsable") << QUrl() << u"not an address"_s << true;
        QTest::newRow("page, unparsable")
            << QUrl(QStringLiteral("https://crm.provider.example/")) << u"not an address"_s << false;
    }
    void hostCheck()
    {
        QFETCH(QUrl, page);
        QFETCH(QString, connection);
        QFETCH(bool, same);
        QCOMPARE(ProviderNavigation::sameHost(page, connection), same);
    }

    void originText_data()
    {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<QString>("origin");
        QTest::newRow("query and fragment dropped")
            << QUrl(QStringLiteral("https://crm.provider.example/leads/export?token=abc#top"))
            << u"https://crm.provider.example/leads/export"_s;
        QTest::newRow("port dropped") << QUrl(QStringLiteral("https://crm.provider.example:8443/a"))
                                      << u"https://crm.provider.example/a"_s;
        QTest::newRow("no path") << QUrl(QStringLiteral("https://crm.provider.example"))
                                 << u"https://crm.provider.example"_s;
        QTest::newRow("no page") << QUrl() << u"https://"_s;
        QTest::newRow("blank page") << QUrl(QStringLiteral("about:blank")) << u"about://blank"_s;
    }
    void originText()
    {
        QFETCH(QUrl, page);
        QFETCH(QString, origin);
        QCOMPARE(ProviderNavigation::origin(page), origin);
    }

    void exportDecoding_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("error");
        QTest::newRow("records in order") << QStringLiteral("[%1,%2]").arg(
            record(u"a"_s, u"Ann"_s, u"ann@x.test"_s, u"555"_s, u"Brakes"_s), record(u"b"_s, u"Bo"_s))
                                          << 2 << QString();
        QTest::newRow("unknown keys ignored")
            << QStringLiteral(R"([{"id":"a","name":"Ann","email":"","phone":"","request":"","vin":7}])") << 1
            << QString();
        QTest::newRow("empty array") << u"[]"_s << 0 << QString();
        QTest::newRow("exactly 2,000") << array(2000) << 2000 << QString();
        QTest::newRow("2,001 records") << array(2001) << 0
                                       << QStringLiteral("Export exceeds 2,000 records; split into batches.");
        QTest::newRow("email missing")
            << QStringLiteral(R"([%1,{"id":"b","name":"Bo","phone":"","request":""}])").arg(record(u"a"_s, u"Ann"_s))
            << 0 << QStringLiteral("The data couldn’t be read because “[1].email” is missing.");
        QTest::newRow("email null") << QStringLiteral(
            R"([{"id":"a","name":"Ann","email":null,"phone":"","request":""}])")
                                    << 0 << QStringLiteral("The data couldn’t be read because “[0].email” is missing.");
        QTest::newRow("id a number") << QStringLiteral(R"([{"id":7,"name":"Ann","email":"","phone":"","request":""}])")
                                     << 0
                                     << QStringLiteral(
                                            "The data couldn’t be read because “[0].id” isn’t in the correct format.");
        QTest::newRow("an object, not an array")
            << record(u"a"_s, u"Ann"_s) << 0
            << QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
        QTest::newRow("not JSON") << u"[{"_s << 0
                                  << QStringLiteral(
                                         "The data couldn’t be read because it isn’t in the correct format.");
        QTest::newRow("2,001 with a broken record")
            << array(2000).chopped(1) + QStringLiteral(",{}]") << 0
            << QStringLiteral("The data couldn’t be read because “[2000].id” is missing.");
    }
    void exportDecoding()
    {
        QFETCH(QString, payload);
        QFETCH(int, records);
        QFETCH(QString, error);
        try {
            const QList<ExportLead> leads = ExportLead::decodeAll(payload);
            QVERIFY2(error.isEmpty(), "decoding should have failed");
            QCOMPARE(leads.size(), records);
            if (records == 2 && leads[0].id == QLatin1String("a")) {
                QCOMPARE(leads[0].name, QStringLiteral("Ann"));
                QCOMPARE(leads[0].email, QStringLiteral("ann@x.test"));
                QCOMPARE(leads[0].phone, QStringLiteral("555"));
                QCOMPARE(leads[0].request, QStringLiteral("Brakes"));
                QCOMPARE(leads[1].id, QStringLiteral("b"));
            }
        } catch (const Error& failure) {
            QCOMPARE(failure.description(), error);
        }
    }

    void recordChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("importable");
        const QString combining = QStringLiteral("e\u0301");
        QTest::newRow("name of 200") << u"name"_s << QString(200, QLatin1Char('n')) << true;
        QTest::newRow("name of 201") << u"name"_s << QString(201, QLatin1Char('n')) << false;
        QTest::newRow("name of 200 accented") << u"name"_s << combining.repeated(200) << true;
        QTest::newRow("name of 201 accented") << u"name"_s << combining.repeated(201) << false;
        QTest::newRow("name empty") << u"name"_s << QString() << false;
        QTest::newRow("name of spaces passes here") << u"name"_s << QStringLiteral("   ") << true;
        QTest::newRow("id empty") << u"id"_s << QString() << false;
        QTest::newRow("id of a space") << u"id"_s << QStringLiteral(" ") << true;
        QTest::newRow("email empty") << u"email"_s << QString() << true;
        QTest::newRow("email of 254") << u"email"_s << QString(254, QLatin1Char('e')) << true;
        QTest::newRow("email of 255") << u"email"_s << QString(255, QLatin1Char('e')) << false;
        QTest::newRow("phone of 60") << u"phone"_s << QString(60, QLatin1Char('5')) << true;
        QTest::newRow("phone of 61") << u"phone"_s << QString(61, QLatin1Char('5')) << false;
        QTest::newRow("request of 2000") << u"request"_s << QString(2000, QLatin1Char('r')) << true;
        QTest::newRow("request of 2001") << u"request"_s << QString(2001, QLatin1Char('r')) << false;
        QTest::newRow("request of 2000 emoji") << u"request"_s << QStringLiteral("👍🏽").repeated(2000) << true;
    }
    void recordChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, importable);
        ExportLead lead{QStringLiteral("id-1"), QStringLiteral("Ann"), QString(), QString(), QString()};
        QString* target = field == QLatin1String("id")      ? &lead.id
                          : field == QLatin1String("name")  ? &lead.name
                          : field == QLatin1String("email") ? &lead.email
                          : field == QLatin1String("phone") ? &lead.phone
                                                            : &lead.request;
        *target = value;
        QCOMPARE(lead.isImportable(), importable);
    }

    void scriptAnswer_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<ExportScript::Answer::Kind>("kind");
        QTest::addColumn<QString>("text");
        using K = ExportScript::Answer::Kind;
        const QString full(ExportScript::maximumLength, QLatin1Char(' '));
        QTest::newRow("payload") << QVariant(answer(u"payload"_s, u"text"_s, QStringLiteral("[]"))) << K::Payload
                                 << u"[]"_s;
        QTest::newRow("payload at the limit") << QVariant(answer(u"payload"_s, u"text"_s, full)) << K::Payload << full;
        QTest::newRow("payload over the limit")
            << QVariant(answer(u"payload"_s, u"text"_s, full + QLatin1Char(' '))) << K::NoExport << u""_s;
        QTest::newRow("payload not a text") << QVariant(answer(u"payload"_s, u"text"_s, 42)) << K::NoExport << u""_s;
        QTest::newRow("payload a list") << QVariant(answer(u"payload"_s, u"text"_s, QVariantList{QStringLiteral("[]")}))
                                        << K::NoExport << u""_s;
        QTest::newRow("payload missing") << QVariant(answer(u"payload"_s)) << K::NoExport << u""_s;
        QTest::newRow("blocked") << QVariant(answer(u"blocked"_s)) << K::NoExport << u""_s;
        QTest::newRow("unavailable") << QVariant(answer(u"unavailable"_s)) << K::NoExport << u""_s;
        QTest::newRow("unknown kind") << QVariant(answer(u"export"_s, u"text"_s, QStringLiteral("[]"))) << K::NoExport
                                      << u""_s;
        QTest::newRow("script failed") << QVariant(answer(u"failure"_s, u"message"_s, QStringLiteral("TypeError: x")))
                                       << K::Failed << u"TypeError: x"_s;
        QTest::newRow("a bare text") << QVariant(QStringLiteral("[]")) << K::NoExport << u""_s;
        QTest::newRow("nothing") << QVariant() << K::NoExport << u""_s;
    }
    void scriptAnswer()
    {
        QFETCH(QVariant, result);
        QFETCH(ExportScript::Answer::Kind, kind);
        QFETCH(QString, text);
        const ExportScript::Answer read = ExportScript::read(result);
        QCOMPARE(read.kind, kind);
        QCOMPARE(read.text, text);
    }

    void accountWebsite_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("redirect");
        const QString host = AccountWebsite::host();
        auto on = [&](const char* pattern) { return QString::fromUtf8(pattern).arg(host); };
        QTest::newRow("calendar page") << AccountWebsite::calendarPage().toString() << true << true;
        QTest::newRow("another page") << on("https://%1/client/leads?x=1") << true << true;
        QTest::newRow("host in capitals") << on("https://%1/").toUpper() << true << true;
        QTest::newRow("another port") << on("https://%1:8443/") << true << true;
        QTest::newRow("plain page, same host") << on("http://%1/client/calendar") << false << false;
        QTest::newRow("user name") << on("https://owner@%1/") << false << true;
        QTest::newRow("user and password") << on("https://owner:pw@%1/") << false << true;
        QTest::newRow("another host") << u"https://evil.example/client/calendar"_s << false << false;
        QTest::newRow("host as a prefix") << on("https://%1.evil.example/") << false << false;
        QTest::newRow("no host") << u"https:///client/calendar"_s << false << false;
        QTest::newRow("no address") << u""_s << false << false;
    }
    void accountWebsite()
    {
        QFETCH(QString, address);
        QFETCH(bool, calendar);
        QFETCH(bool, redirect);
        QCOMPARE(AccountWebsite::calendarAllows(QUrl(address)), calendar);
        QCOMPARE(QuorvaneTransport().follows(QUrl(address)), redirect);
    }

    void calendarPageIsOnTheDefaultHost()
    {
        const QUrl page = AccountWebsite::calendarPage();
        QCOMPARE(page.scheme(), QStringLiteral("https"));
        QCOMPARE(page.path(), QStringLiteral("/client/calendar"));
        QVERIFY(!page.host().isEmpty());
    }
};

QUORVANE_TEST_MAIN(ProviderTest)
#include "tst_provider.moc"
