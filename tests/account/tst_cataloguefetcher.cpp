#include "account/CRMError.h"
#include "account/CatalogueFetcher.h"
#include "core/Error.h"
#include "support/ScriptedNetwork.h"
#include "support/TestMain.h"
#include "support/TlsPageServer.h"

#include <QSslConfiguration>

#include <functional>

using namespace quorvane;
using namespace Qt::StringLiterals;
using test::Script;
using test::ScriptedPage;

using Setup = std::function<void(Script&)>;
Q_DECLARE_METATYPE(Setup)

namespace {

const QString invalidAddress = u"Use a public HTTPS website without a username or password in its address."_s;
const QString notImportable =
    u"This page could not be imported. Use a public HTML page under 2 MB; sign-in pages and PDFs are not supported."_s;
const QString tooLarge = u"Page exceeds the 2 MB import limit."_s;
const QString notUtf8 = u"This page is not UTF-8. Add its items manually."_s;

const QString start = u"https://shop.example.com/services"_s;
const QString other = u"https://www.example.org/prices"_s;

// "text:" and the page, the failure's sentence, or "cancelled".
QCoro::Task<> outcome(CatalogueFetcher& fetcher, QUrl url, QString& out)
{
    try {
        out = u"text:"_s + co_await fetcher.fetch(url);
    } catch (const CatalogueFetcher::Cancelled&) {
        out = u"cancelled"_s;
    } catch (const Error& error) {
        out = error.description();
    }
}

ScriptedPage html(const QByteArray& body, const QByteArray& type = "text/html; charset=utf-8")
{
    ScriptedPage page;
    page.type = type;
    page.chunks = {body};
    return page;
}

ScriptedPage redirect(const QString& to)
{
    ScriptedPage page;
    page.status = 301;
    page.type.clear();
    page.location = QUrl(to);
    return page;
}

// The body of `size` bytes in chunks of 64 KiB, as a server would stream it.
QList<QByteArray> streamed(qint64 size)
{
    QList<QByteArray> chunks;
    for (qint64 sent = 0; sent < size; sent += 65536)
        chunks.append(QByteArray(int(std::min<qint64>(65536, size - sent)), 'a'));
    return chunks;
}

// The test's network: the public addresses given are routed to the loopback server (as a NAT would)
// and its certificate is trusted there; every other address, and every name, is left to the real
// network.
class RoutedManager final : public QNetworkAccessManager {
public:
    RoutedManager(QList<QHostAddress> routed, const test::TlsPageServer& server)
        : m_routed(std::move(routed))
        , m_server(server)
    {
    }

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& original, QIODevice* data) override
    {
        QNetworkRequest request(original);
        if (m_routed.contains(QHostAddress(request.url().host()))) {
            QUrl url = request.url();
            url.setHost(u"127.0.0.1"_s);
            url.setPort(m_server.port());
            request.setUrl(url);
            QSslConfiguration tls = request.sslConfiguration();
            tls.addCaCertificate(m_server.certificate());
            request.setSslConfiguration(tls);
        }
        return QNetworkAccessManager::createRequest(operation, request, data);
    }

private:
    QList<QHostAddress> m_routed;
    const test::TlsPageServer& m_server;
};

} // namespace

class CatalogueFetcherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valid_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("valid");
        QTest::newRow("public https") << u"https://shop.example.com/services"_s << true;
        QTest::newRow("explicit 443") << u"https://shop.example.com:443/"_s << true;
        QTest::newRow("digits and letters") << u"https://123abc.example.com/"_s << true;
        QTest::newRow("one trailing dot") << u"https://shop.example.com./"_s << true;
        QTest::newRow("http") << u"http://shop.example.com/"_s << false;
        QTest::newRow("user name") << u"https://owner@shop.example.com/"_s << false;
        QTest::newRow("password") << u"https://owner:secret@shop.example.com/"_s << false;
        QTest::newRow("port 8443") << u"https://shop.example.com:8443/"_s << false;
        QTest::newRow("localhost") << u"https://localhost/"_s << false;
        QTest::newRow("localhost with a dot") << u"https://localhost./"_s << false;
        QTest::newRow(".local") << u"https://printer.local/"_s << false;
        QTest::newRow(".localhost") << u"https://app.localhost/"_s << false;
        QTest::newRow("no dot") << u"https://intranet/"_s << false;
        QTest::newRow("IPv4") << u"https://93.184.216.34/"_s << false;
        QTest::newRow("short IPv4") << u"https://127.1/"_s << false;
        QTest::newRow("hex IPv4") << u"https://0x7f.1/"_s << false;
        QTest::newRow("IPv6") << u"https://[2606:4700::1111]/"_s << false;
        QTest::newRow("no host") << u"https:///path"_s << false;
        QTest::newRow("no scheme") << u"shop.example.com"_s << false;
    }
    void valid()
    {
        QFETCH(QString, url);
        QFETCH(bool, valid);
        QCOMPARE(CatalogueFetcher::valid(QUrl(url)), valid);
    }

    // One address in each range of the IANA special-purpose registries and at the edges around them.
    void isPublic_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPublic");
        const auto row = [](const QString& address, bool open) {
            QTest::newRow(qPrintable(address)) << address << open;
        };
        // Public, also right beside refused ranges.
        for (const QString& address : {u"93.184.216.34"_s,   u"8.8.8.8"_s,         u"172.32.0.1"_s,
                                       u"100.128.0.1"_s,     u"192.0.1.1"_s,       u"198.17.255.255"_s,
                                       u"198.20.0.0"_s,      u"223.255.255.255"_s, u"192.31.196.1"_s,
                                       u"192.175.48.1"_s,    u"192.0.0.9"_s,       u"192.0.0.10"_s,
                                       u"2606:4700::1111"_s, u"2001:200::1"_s,     u"2001:4860:4860::8888"_s,
                                       u"2001:1::1"_s,       u"2001:3::1"_s,       u"2001:4:112::1"_s,
                                       u"2001:20::1"_s,      u"2001:30::1"_s,      u"2620:4f:8000::1"_s,
                                       u"3fff:1000::1"_s,    u"2001:db9::1"_s})
            row(address, true);
        // IPv4 ranges that are not globally reachable.
        for (const QString& address :
             {u"0.0.0.0"_s,     u"0.1.2.3"_s,         u"10.1.2.3"_s,        u"100.64.0.1"_s,     u"100.127.255.255"_s,
              u"127.0.0.1"_s,   u"127.255.0.1"_s,     u"169.254.169.254"_s, u"172.16.0.1"_s,     u"172.31.255.255"_s,
              u"192.0.0.1"_s,   u"192.0.0.8"_s,       u"192.0.0.170"_s,     u"192.0.2.1"_s,      u"192.88.99.1"_s,
              u"192.168.1.1"_s, u"198.18.0.1"_s,      u"198.19.255.255"_s,  u"198.51.100.1"_s,   u"203.0.113.1"_s,
              u"224.0.0.1"_s,   u"239.255.255.250"_s, u"240.0.0.1"_s,       u"255.255.255.255"_s})
            row(address, false);
        // IPv6 ranges that are not globally reachable, and everything outside global unicast.
        for (const QString& address : {u"::"_s,
                                       u"::1"_s,
                                       u"::7f00:1"_s,
                                       u"::808:808"_s,
                                       u"::ffff:0:7f00:1"_s,
                                       u"::ffff:0:808:808"_s,
                                       u"64:ff9b:1::808:808"_s,
                                       u"100::1"_s,
                                       u"100:0:0:1::1"_s,
                                       u"2001::1"_s,
                                       u"2001:0:4136:e378:8000:63bf:3fff:fdd2"_s,
                                       u"2001:2::1"_s,
                                       u"2001:10::1"_s,
                                       u"2001:1ff::1"_s,
                                       u"2001:db8::1"_s,
                                       u"3fff::1"_s,
                                       u"4000::1"_s,
                                       u"5f00::1"_s,
                                       u"fc00::1"_s,
                                       u"fd12:3456::1"_s,
                                       u"fe80::1"_s,
                                       u"fec0::1"_s,
                                       u"ff02::1"_s})
            row(address, false);
        // Forms that carry an IPv4 address count as that address.
        row(u"::ffff:8.8.8.8"_s, true);
        row(u"::ffff:127.0.0.1"_s, false);
        row(u"::ffff:10.0.0.1"_s, false);
        row(u"64:ff9b::808:808"_s, true);
        row(u"64:ff9b::7f00:1"_s, false);
        row(u"64:ff9b::a9fe:a9fe"_s, false);
        row(u"2002:808:808::1"_s, true);
        row(u"2002:7f00:1::1"_s, false);
        row(u"2002:c0a8:101::1"_s, false);
        row(u"2002:c000:201::1"_s, false);
    }
    void isPublic()
    {
        QFETCH(QString, address);
        QFETCH(bool, isPublic);
        QCOMPARE(CatalogueFetcher::isPublic(QHostAddress(address)), isPublic);
    }

    void fetch_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("requests");
        const auto row = [](const char* name, const QString& url, Setup setup, const QString& expected, int requests) {
            QTest::newRow(name) << url << setup << expected << requests;
        };
        const QByteArray page = "<h2>Oil change</h2><p>$85</p>";
        row(
            "html", start, [=](Script& s) { s.page(start, html(page)); }, u"text:"_s + QString::fromUtf8(page), 1);
        row(
            "xhtml", start, [](Script& s) { s.page(start, html("<p>é</p>", "application/xhtml+xml")); },
            u"text:<p>é</p>"_s, 1);
        row(
            "ASCII named Latin-1", start,
            [](Script& s) { s.page(start, html("plain", "text/html; charset=iso-8859-1")); }, u"text:plain"_s, 1);
        row(
            "Latin-1 byte", start, [](Script& s) { s.page(start, html("caf\xe9", "text/html; charset=iso-8859-1")); },
            notUtf8, 1);
        row(
            "cut UTF-8 sequence", start, [](Script& s) { s.page(start, html("caf\xc3")); }, notUtf8, 1);
        row(
            "404", start,
            [](Script& s) {
                ScriptedPage missing = html("<h1>Not found</h1>");
                missing.status = 404;
                s.page(start, missing);
            },
            notImportable, 1);
        row(
            "PDF", start, [](Script& s) { s.page(start, html("%PDF-1.7", "application/pdf")); }, notImportable, 1);
        row(
            "no type", start, [](Script& s) { s.page(start, html("<p>x</p>", QByteArray())); }, notImportable, 1);
        row(
            "type in capitals", start, [](Script& s) { s.page(start, html("x", "TEXT/HTML")); }, notImportable, 1);
        row(
            "declared 2,000,001", start,
            [](Script& s) {
                ScriptedPage big = html(QByteArray(10, 'a'));
                big.declared = 2'000'001;
                s.page(start, big);
            },
            notImportable, 1);
        row(
            "declared and sent 2,000,000", start,
            [](Script& s) {
                ScriptedPage full;
                full.declared = 2'000'000;
                full.chunks = streamed(2'000'000);
                s.page(start, full);
            },
            u"text:"_s + QString(2'000'000, u'a'), 1);
        row(
            "streamed 2,000,001", start,
            [](Script& s) {
                ScriptedPage over;
                over.chunks = streamed(2'000'001);
                s.page(start, over);
            },
            tooLarge, 1);
        row(
            "redirect to a public page", start,
            [=](Script& s) {
                s.page(start, redirect(other));
                s.page(other, html(page));
            },
            u"text:"_s + QString::fromUtf8(page), 2);
        row(
            "redirect to http", start, [](Script& s) { s.page(start, redirect(u"http://www.example.org/prices"_s)); },
            notImportable, 1);
        row(
            "redirect to localhost", start, [](Script& s) { s.page(start, redirect(u"https://localhost/admin"_s)); },
            notImportable, 1);
        row(
            "redirect to an IP", start, [](Script& s) { s.page(start, redirect(u"https://169.254.169.254/latest"_s)); },
            notImportable, 1);
        row(
            "redirect to a name of the private network", start,
            [](Script& s) {
                s.page(start, redirect(u"https://router.example.net/"_s));
                s.host(u"router.example.net"_s, {u"192.168.0.1"_s});
            },
            notImportable, 1);
        row(
            "redirect to a name with one private address", start,
            [](Script& s) {
                s.page(start, redirect(u"https://mixed.example.net/"_s));
                s.host(u"mixed.example.net"_s, {u"93.184.216.34"_s, u"::1"_s});
            },
            notImportable, 1);
        row(
            "name of the loopback", start, [](Script& s) { s.host(u"shop.example.com"_s, {u"127.0.0.1"_s}); },
            invalidAddress, 0);
        row(
            "name of a mapped private address", start,
            [](Script& s) { s.host(u"shop.example.com"_s, {u"::ffff:10.0.0.7"_s}); }, invalidAddress, 0);
        row(
            "name of no address", start, [](Script& s) { s.host(u"shop.example.com"_s, {}); }, invalidAddress, 0);
        row(
            "name not found", start, [](Script& s) { s.hosts.remove(u"shop.example.com"_s); },
            u"Host shop.example.com not found"_s, 0);
        row(
            "invalid address", u"http://shop.example.com/"_s,
            [=](Script& s) { s.page(u"http://shop.example.com/"_s, html(page)); }, invalidAddress, 0);
        row(
            "transport failure", start, [](Script& s) { s.pages.clear(); }, u"Connection refused"_s, 1);
        row(
            "first address unreachable", start,
            [=](Script& s) {
                s.host(u"shop.example.com"_s, {u"2606:2800:220:1::7"_s, u"93.184.216.34"_s});
                s.down.append(QHostAddress(u"2606:2800:220:1::7"_s));
                s.page(start, html(page));
            },
            u"text:"_s + QString::fromUtf8(page), 2);
    }
    void fetch()
    {
        QFETCH(QString, url);
        QFETCH(Setup, setup);
        QFETCH(QString, expected);
        QFETCH(int, requests);
        Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        script.host(u"www.example.org"_s, {u"2606:2800:220:1::1"_s});
        setup(script);
        CatalogueFetcher fetcher(script.transport());
        QString out;
        test::await(outcome(fetcher, QUrl(url), out));
        QCOMPARE(out, expected);
        QCOMPARE(script.requests.size(), requests);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(script.managersAlive, 0);
        if (expected == notImportable && url == start && !script.pages.value(QUrl(start)).location.isValid())
            QCOMPARE(script.bytesRead, 0); // the head alone decides
    }

    // Each hop is a request of its own to the address its host's one lookup vetted, with the name in
    // Host and as the TLS peer name: a name server that answers a public address first and a private
    // one next is never asked the second time.
    void everyHopPinnedToItsVettedAddress()
    {
        Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        script.rebind(u"shop.example.com"_s, {u"10.0.0.7"_s});
        script.host(u"www.example.org"_s, {u"2606:2800:220:1::1"_s});
        script.rebind(u"www.example.org"_s, {u"127.0.0.1"_s});
        script.page(start, redirect(other));
        script.page(other, html("<p>x</p>"));
        CatalogueFetcher fetcher(script.transport());
        QString out;
        test::await(outcome(fetcher, QUrl(start), out));
        QCOMPARE(out, u"text:<p>x</p>"_s);
        QCOMPARE(script.lookups, (QStringList{u"shop.example.com"_s, u"www.example.org"_s}));
        QCOMPARE(script.addresses,
                 (QList<QHostAddress>{QHostAddress(u"93.184.216.34"_s), QHostAddress(u"2606:2800:220:1::1"_s)}));
        const QStringList hops = {start, other};
        QCOMPARE(script.requests.size(), hops.size());
        for (qsizetype hop = 0; hop < hops.size(); ++hop) {
            const QNetworkRequest request = script.requests.value(hop);
            const QUrl asked(hops[hop]);
            QCOMPARE(request.url(), asked);
            QCOMPARE(request.rawHeaderList(), (QList<QByteArray>{"Host", "Accept"}));
            QCOMPARE(request.rawHeader("Host"), asked.host().toLatin1());
            QCOMPARE(request.peerVerifyName(), asked.host());
            QCOMPARE(request.attribute(QNetworkRequest::Http2AllowedAttribute).toBool(), false);
            QCOMPARE(request.rawHeader("Accept"), QByteArray("text/html,application/xhtml+xml"));
            QCOMPARE(request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                     int(QNetworkRequest::ManualRedirectPolicy));
            QCOMPARE(request.attribute(QNetworkRequest::CookieLoadControlAttribute).toInt(),
                     int(QNetworkRequest::Manual));
            QCOMPARE(request.attribute(QNetworkRequest::CookieSaveControlAttribute).toInt(),
                     int(QNetworkRequest::Manual));
            QCOMPARE(request.attribute(QNetworkRequest::AuthenticationReuseAttribute).toInt(),
                     int(QNetworkRequest::Manual));
            QCOMPARE(request.attribute(QNetworkRequest::CacheSaveControlAttribute).toBool(), false);
            QCOMPARE(request.transferTimeout(), 20000);
        }
    }

    // Over real TLS: the fetch reaches the vetted address while the server sees the name in Host and
    // the certificate is checked against the name, on the first hop and on the redirected one.
    void pinnedOverTls()
    {
        test::TlsPageServer server({u"shop.example.com"_s, u"www.example.org"_s});
        server.setPage(u"shop.example.com"_s, u"/services"_s, {301, other.toUtf8(), {}});
        server.setPage(u"www.example.org"_s, u"/prices"_s, {200, {}, "<h2>Oil change</h2><p>$85</p>"});
        Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        script.rebind(u"shop.example.com"_s, {u"10.0.0.7"_s});
        script.host(u"www.example.org"_s, {u"93.184.216.35"_s});
        script.rebind(u"www.example.org"_s, {u"127.0.0.1"_s});
        CatalogueFetcher::Transport transport = script.transport();
        transport.manager = [&server] {
            return std::make_unique<RoutedManager>(
                QList<QHostAddress>{QHostAddress(u"93.184.216.34"_s), QHostAddress(u"93.184.216.35"_s)}, server);
        };
        CatalogueFetcher fetcher(transport);
        QString out;
        test::await(outcome(fetcher, QUrl(start), out));
        QCOMPARE(out, u"text:<h2>Oil change</h2><p>$85</p>"_s);
        QCOMPARE(script.lookups, (QStringList{u"shop.example.com"_s, u"www.example.org"_s}));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().at(0).host, QByteArray("shop.example.com"));
        QCOMPARE(server.requests().at(0).path, u"/services"_s);
        QCOMPARE(server.requests().at(1).host, QByteArray("www.example.org"));
        QCOMPARE(server.requests().at(1).path, u"/prices"_s);
    }

    // A certificate that does not name the host is refused, although the address was the vetted one.
    void certificateCheckedAgainstTheName()
    {
        test::TlsPageServer server({u"other.example.net"_s});
        server.setPage(u"shop.example.com"_s, u"/services"_s, {200, {}, "<p>x</p>"});
        Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        CatalogueFetcher::Transport transport = script.transport();
        transport.manager = [&server] {
            return std::make_unique<RoutedManager>(QList<QHostAddress>{QHostAddress(u"93.184.216.34"_s)}, server);
        };
        CatalogueFetcher fetcher(transport);
        QString out;
        test::await(outcome(fetcher, QUrl(start), out));
        QVERIFY2(!out.startsWith(u"text:"), qPrintable(out));
        QVERIFY(server.requests().isEmpty());
    }

    void cancelMidBody()
    {
        Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        ScriptedPage slow = html("<h2>A</h2>");
        slow.chunks.append("<p>$5</p>");
        slow.hold = true;
        script.page(start, slow);
        CatalogueFetcher fetcher(script.transport());
        QString out;
        outcome(fetcher, QUrl(start), out);
        QTRY_COMPARE(script.chunksSent, 1);
        QVERIFY(out.isEmpty());
        fetcher.cancel();
        QTRY_COMPARE(out, u"cancelled"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(script.managersAlive, 0);
    }
};

QUORVANE_TEST_MAIN(CatalogueFetcherTest)
#include "tst_cataloguefetcher.moc"
