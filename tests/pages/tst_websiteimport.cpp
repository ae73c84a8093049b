/*
 * Drives a WebsiteImportController over a scripted network and a fixture account, from a typed
 * address to approved catalogue entries. A test scripts a page, then scans; World runs the event
 * loop until the read has let go of its network (fetch) or has also finished extracting (read).
 * The results are checked through the sheet's own answers, the catalogue and the account's notice.
 * HeldWorkers blocks the global thread pool, which opens a gap between the page's arrival and its
 * extraction where a test can cancel, scan again or switch account. A page that should load must
 * be scripted before its scan.
 */
#include "pages/catalogue/WebsiteImportController.h"
#include "support/ScriptedNetwork.h"
#include "support/TestMain.h"

#include "CatalogueFixture.h"

#include <QSemaphore>
#include <QThreadPool>

using namespace quorvane;
using namespace Qt::StringLiterals;
using test::ScriptedPage;

namespace {

// Compared character for character with the sheet's issue, so a change of wording in the
// controller has to be made here too.
const QString addressSentence = u"Enter a public HTTPS website address without embedded credentials."_s;
const QString readFailed = u"Could not read this page. Check the address and connection, or add items manually."_s;
const QString start = u"https://shop.example.com/services"_s;
// Two headings, each followed by a paragraph with a price, give two candidates. The first is
// spelled "Oil Change!" so that it differs from the stored "oil change" in capitals and
// punctuation only.
const QByteArray pricedPage = "<h2>Oil Change!</h2><p>Synthetic $85</p><h2>Brake pads</h2><p>Front axle $180.50</p>";

// The whole body goes out as one chunk; a test that needs a read in several steps appends further
// chunks to the result.
ScriptedPage html(const QByteArray& body, const QByteArray& type = "text/html")
{
    ScriptedPage page;
    page.type = type;
    page.chunks = {body};
    return page;
}

QStringList namesOf(const QList<CatalogueEntry>& entries)
{
    QStringList names;
    for (const CatalogueEntry& e : entries)
        names.append(e.item.name);
    return names;
}

// An import sheet's controller over a scripted network.
struct World {
    test::CatalogueFixture store;
    test::Script script;
    // Declared last, so it is built on a finished store and destroyed while the store and the
    // script that its fetchers use still exist.
    WebsiteImportController sheet;

    // The fetcher factory captures this, so a World has to stay where it was built. Entries passed
    // as reviewing put the sheet straight into review, without a scan.
    explicit World(const QString& currency = u"CAD"_s, QList<CatalogueEntry> reviewing = {})
        : store(currency)
        , sheet(store.tenant, std::move(reviewing),
                [this] { return std::make_unique<CatalogueFetcher>(script.transport()); })
    {
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        sheet.shown();
    }

    // Scans `address` and waits until the read has let go of its network; the extraction may still run.
    void fetch(const QString& address)
    {
        sheet.setAddress(address);
        sheet.scan();
        QTRY_COMPARE(script.managersAlive, 0);
    }
    // Scans `address` and waits until the read has ended.
    void read(const QString& address)
    {
        fetch(address);
        QTRY_VERIFY(!sheet.busy());
    }
};

// Keeps the worker threads busy until opened, so that an extraction waits where a test can act on it.
class HeldWorkers {
public:
    // With the limit at one thread and the gate job sitting on it, work started later queues until
    // the gate opens. The old limit is read before it is lowered, so that the destructor can put
    // it back.
    HeldWorkers()
        : m_pool(*QThreadPool::globalInstance())
        , m_threads(m_pool.maxThreadCount())
    {
        m_pool.setMaxThreadCount(1);
        m_pool.start([this] { m_gate.acquire(); });
    }
    // Waiting for the pool comes before restoring the limit and before the members die: the gate
    // job uses the semaphore, and queued extractions are thereby finished when the scope ends.
    ~HeldWorkers()
    {
        open();
        m_pool.waitForDone();
        m_pool.setMaxThreadCount(m_threads);
    }
    void open()
    {
        if (!std::exchange(m_opened, true))
            m_gate.release();
    }

private:
    QThreadPool& m_pool;
    int m_threads;
    QSemaphore m_gate;
    // Makes open() release the gate once, though the destructor calls it again after a test has
    // done so.
    bool m_opened = false;
};

} // namespace

class WebsiteImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rejectedAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("only spaces") << u"   "_s;
        QTest::newRow("http") << u"http://shop.example.com/services"_s;
        QTest::newRow("user name") << u"https://owner@shop.example.com/"_s;
        QTest::newRow("IP address") << u"https://93.184.216.34/"_s;
        QTest::newRow("not an address") << u"https://shop example.com"_s;
    }
    void rejectedAddress()
    {
        QFETCH(QString, address);
        World world;
        world.sheet.setAddress(address);
        // Scanning is offered even for three spaces; the address is judged in scan(), which
        // refuses it at once, before a host lookup or a request.
        QVERIFY(world.sheet.canScan());
        world.sheet.scan();
        QCOMPARE(world.sheet.issue(), addressSentence);
        QVERIFY(!world.sheet.busy());
        QVERIFY(world.script.lookups.isEmpty());
        QVERIFY(world.script.requests.isEmpty());
    }

    void emptyAddressCannotScan()
    {
        World world;
        QVERIFY(!world.sheet.canScan());
    }

    void readsTrimmedAddressIntoReview()
    {
        World world(u"USD"_s);
        QCOMPARE(world.sheet.currency(), u"USD"_s);
        world.script.page(start, html(pricedPage));
        world.sheet.setAddress(u"  "_s + start + u" \n"_s);
        world.sheet.scan();
        QVERIFY(world.sheet.busy());
        QCOMPARE(world.sheet.scanTitle(), u"Reading…"_s);
        QVERIFY(!world.sheet.canScan() && !world.sheet.canPickCurrency() && !world.sheet.canApprove());
        QTRY_VERIFY(!world.sheet.busy());

        // Trimming applies to the request only; the field keeps the text as typed, spaces and
        // newline included.
        QCOMPARE(world.sheet.address(), u"  "_s + start + u" \n"_s);
        QCOMPARE(world.script.requests.value(0).url(), QUrl(start));
        const QList<CatalogueEntry> found = world.sheet.candidates();
        // Comparing the names first also proves that there are two entries, since a mismatch ends
        // the test before found[1] is read.
        QCOMPARE(namesOf(found), (QStringList{u"Oil Change!"_s, u"Brake pads"_s}));
        QCOMPARE(found[1].currency, u"USD"_s); // a bare "$" is the account's currency
        QCOMPARE(found[1].sourceURL, std::optional<QString>(start));
        QVERIFY(world.sheet.isSelected(found[0].id()) && world.sheet.isSelected(found[1].id()));
        // The title counts what is selected, duplicates included: "Oil Change!" matches the stored
        // "oil change" and still makes it 2.
        QCOMPARE(world.sheet.approveTitle(), u"Approve 2 items"_s);
        QVERIFY(world.sheet.alreadyInCatalogue(found[0]));
        QVERIFY(!world.sheet.alreadyInCatalogue(found[1]));
        QVERIFY(world.sheet.scanned() && world.sheet.issue().isEmpty());
        QVERIFY(!world.sheet.canPickCurrency());
        QCOMPARE(world.sheet.scanTitle(), u"Find items"_s);
    }

    void selection()
    {
        World world;
        world.script.page(start, html(pricedPage));
        world.read(start);
        world.sheet.clearSelection();
        QCOMPARE(world.sheet.selectedCaption(), u"0 selected"_s);
        QVERIFY(!world.sheet.canApprove());
        // Only "Brake pads" is selected again, so approval adds one entry behind the stored "oil
        // change", and the unselected "Oil Change!" is not counted as a skipped duplicate.
        world.sheet.setSelected(world.sheet.candidates()[1].id(), true);
        QCOMPARE(world.sheet.selectedCaption(), u"1 selected"_s);
        QCOMPARE(world.sheet.approveTitle(), u"Approve 1 items"_s);
        QVERIFY(world.sheet.approve());
        QCOMPARE(namesOf(world.store.tenant.data().catalogue), (QStringList{u"oil change"_s, u"Brake pads"_s}));
        QCOMPARE(world.store.tenant.notice(), u"Added 1 item. Skipped 0 duplicates; existing prices were kept."_s);
    }

    // Approval succeeds even when it adds nothing. "Brakes" is deselected, which leaves "Oil
    // change" at $85; it matches the stored entry, whose 7000 cents are not replaced by 8500.
    void onlyDuplicatesStillClose()
    {
        World world;
        world.script.page(start, html("<h2>Oil change</h2><p>$85</p><h2>Brakes</h2><p>$9</p>"));
        world.read(start);
        world.sheet.setSelected(world.sheet.candidates()[1].id(), false);
        QVERIFY(world.sheet.approve());
        QCOMPARE(world.store.tenant.data().catalogue.size(), 1);
        QCOMPARE(world.store.tenant.data().catalogue[0].item.cents, 7000); // the stored price stands
        QCOMPARE(world.store.tenant.notice(), u"Added 0 items. Skipped 1 duplicate; existing prices were kept."_s);
    }

    void failedRead_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("status");
        QTest::newRow("404") << u"text/html"_s << 404;
        QTest::newRow("PDF") << u"application/pdf"_s << 200;
    }
    // A bad status with the right type and a good status with the wrong type end in the same
    // sentence. A failure must not also claim that nothing was found, although there are no
    // candidates in either case.
    void failedRead()
    {
        QFETCH(QString, type);
        QFETCH(int, status);
        World world;
        ScriptedPage page = html("<p>$5</p>", type.toLatin1());
        page.status = status;
        world.script.page(start, page);
        world.read(start);
        QCOMPARE(world.sheet.issue(), readFailed);
        QVERIFY(!world.sheet.busy() && !world.sheet.showsNothingFound());
        QVERIFY(world.sheet.canPickCurrency());
    }

    void nothingFound()
    {
        World world;
        // The page loads and even holds a price, but "Prices from $49" yields no candidate. That
        // is an empty result, not an error, so the issue stays empty.
        world.script.page(start, html("<h2>Call us</h2><p>Prices from $49</p>"));
        world.read(start);
        QVERIFY(world.sheet.showsNothingFound());
        QVERIFY(world.sheet.canPickCurrency());
        QVERIFY(world.sheet.issue().isEmpty());
    }

    void readingLastsThroughTheExtraction()
    {
        World world;
        world.script.page(start, html(pricedPage));
        // Declared after the world, so it is destroyed first: even if a check fails early, the
        // queued extraction runs while the sheet still exists.
        HeldWorkers held;
        world.fetch(start); // the page has arrived; its extraction waits for a worker
        // Runs the event loop a little longer, so that a sheet which ended its reading state with
        // the network would be caught by the checks below.
        QTest::qWait(20);
        QVERIFY(world.sheet.busy());
        QCOMPARE(world.sheet.scanTitle(), u"Reading…"_s);
        QVERIFY(!world.sheet.canScan() && !world.sheet.canPickCurrency() && !world.sheet.canApprove());
        QVERIFY(world.sheet.candidates().isEmpty() && !world.sheet.scanned() && !world.sheet.showsNothingFound());
        held.open();
        QTRY_VERIFY(!world.sheet.busy());
        QCOMPARE(namesOf(world.sheet.candidates()), (QStringList{u"Oil Change!"_s, u"Brake pads"_s}));
        QVERIFY(world.sheet.scanned());
    }

    // What ends a read whose page is being extracted: its prices never reach the sheet.
    void extractionDropped_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("busy");
        QTest::newRow("cancelled") << u"cancel"_s << QStringList() << false;
        QTest::newRow("superseded by a newer read") << u"scan again"_s << QStringList{u"Wipers"_s} << false;
        // The sheet stays in its reading state until it is closed.
        QTest::newRow("another account") << u"switch account"_s << QStringList() << true;
    }
    void extractionDropped()
    {
        QFETCH(QString, then);
        QFETCH(QStringList, shown);
        QFETCH(bool, busy);
        // Collects the names at each change, so prices that appear briefly and vanish again are
        // noticed too. It is declared before the world because the connected lambda writes to it
        // for as long as the sheet lives.
        QStringList everShown;
        World world;
        const QString other = u"https://shop.example.com/wipers"_s;
        world.script.page(start, html(pricedPage));
        world.script.page(other, html("<h2>Wipers</h2><p>$25</p>"));
        connect(&world.sheet, &WebsiteImportController::changed, &world.sheet,
                [&] { everShown += namesOf(world.sheet.candidates()); });
        {
            HeldWorkers held;
            world.fetch(start);
            if (then == u"cancel"_s)
                world.sheet.cancel();
            else if (then == u"scan again"_s)
                world.fetch(other);
            else
                world.store.tenant.activate(u"bob@example.com"_s, &world.store.vault);
        } // every extraction has run
        // After a cancel or an account switch the expected state already holds, so this passes at
        // once. The wait after it gives a late result time to arrive, and busy is then compared a
        // second time.
        QTRY_COMPARE(world.sheet.busy(), busy);
        QTest::qWait(20);
        QCOMPARE(namesOf(world.sheet.candidates()), shown);
        QVERIFY(!everShown.contains(u"Oil Change!"_s));
        QVERIFY(world.sheet.issue().isEmpty());
        QCOMPARE(world.sheet.busy(), busy);
    }

    void newScanClearsTheReview()
    {
        World world;
        world.script.page(start, html(pricedPage));
        world.read(start);
        QCOMPARE(world.sheet.candidates().size(), 2);
        world.script.page(start, html(pricedPage));
        // Calls scan() directly instead of read(), because the cleared state has to be seen before
        // the event loop runs and brings the new candidates.
        world.sheet.scan();
        QVERIFY(world.sheet.candidates().isEmpty() && !world.sheet.canApprove() && !world.sheet.scanned());
        QTRY_COMPARE(world.sheet.candidates().size(), 2);
    }

    void rejectedAddressKeepsTheReview()
    {
        World world;
        world.script.page(start, html(pricedPage));
        world.read(start);
        world.sheet.setAddress(u"http://shop.example.com/"_s);
        // A refused address leaves both candidates approvable, unlike an accepted one, which
        // clears them; the address must therefore be checked before the review is dropped.
        world.sheet.scan();
        QCOMPARE(world.sheet.issue(), addressSentence);
        QCOMPARE(world.sheet.candidates().size(), 2);
        QVERIFY(world.sheet.canApprove());
    }

    void identitySwitchDropsTheRead()
    {
        World world;
        world.script.page(start, html(pricedPage));
        world.sheet.setAddress(start);
        world.sheet.scan();
        // The account changes before the event loop has run, so the page's outcome arrives under
        // another identity and must be discarded.
        world.store.tenant.activate(u"bob@example.com"_s, &world.store.vault);
        QTRY_COMPARE(world.script.managersAlive, 0);
        QTest::qWait(10);
        QVERIFY(world.sheet.busy()); // the progress stays until the sheet closes
        QVERIFY(world.sheet.candidates().isEmpty() && world.sheet.issue().isEmpty() && !world.sheet.scanned());
        world.sheet.cancel();
    }

    void identitySwitchDropsTheFailure()
    {
        World world;
        // The failure is the result being dropped here: its sentence must not show up under the
        // new account, and the sheet stays busy as it does after a dropped success.
        world.sheet.setAddress(start); // no page: the read fails
        world.sheet.scan();
        world.store.tenant.activate(u"bob@example.com"_s, &world.store.vault);
        QTRY_COMPARE(world.script.managersAlive, 0);
        QTest::qWait(10);
        QVERIFY(world.sheet.busy());
        QVERIFY(world.sheet.issue().isEmpty());
    }

    void cancelStopsTheRead()
    {
        World world;
        ScriptedPage slow = html("<h2>A</h2>");
        slow.chunks.append("<p>$5</p>");
        slow.hold = true;
        world.script.page(start, slow);
        world.sheet.setAddress(start);
        world.sheet.scan();
        // Waiting for the first of the two chunks makes sure that the cancel hits a read already
        // receiving its body. The part received must yield neither a candidate nor an issue.
        QTRY_COMPARE(world.script.chunksSent, 1);
        world.sheet.cancel();
        QTRY_COMPARE(world.script.managersAlive, 0);
        QTRY_VERIFY(!world.sheet.busy());
        QVERIFY(world.sheet.issue().isEmpty());
        QVERIFY(world.sheet.candidates().isEmpty());
    }

    // Builds the parts singly instead of using World, because the sheet has to be destroyed while
    // the script lives on to show that the network manager went with it.
    void closingMidReadStopsIt()
    {
        test::Script script;
        script.host(u"shop.example.com"_s, {u"93.184.216.34"_s});
        ScriptedPage slow = html("<h2>A</h2>");
        slow.hold = true;
        script.page(start, slow);
        test::CatalogueFixture store;
        auto sheet = std::make_unique<WebsiteImportController>(store.tenant, QList<CatalogueEntry>{}, [&] {
            return std::make_unique<CatalogueFetcher>(script.transport());
        });
        sheet->setAddress(start);
        sheet->scan();
        QTRY_COMPARE(script.chunksSent, 1);
        sheet.reset();
        QTRY_COMPARE(script.managersAlive, 0);
    }

    void reviewingGivenEntries()
    {
        const QList<CatalogueEntry> given = {
            CatalogueEntry(u"Tire rotation"_s, QString(), 4000, QString(), u"CAD"_s, start),
            CatalogueEntry(u"Wipers"_s, QString(), 2500, QString(), u"CAD"_s, start)};
        World world(u"CAD"_s, given);
        QVERIFY(world.sheet.scanned());
        QVERIFY(world.sheet.isSelected(given[0].id()) && world.sheet.isSelected(given[1].id()));
        QVERIFY(!world.sheet.canPickCurrency());
        QVERIFY(world.sheet.canApprove());
    }

    void lockedStorage()
    {
        World world(u"CAD"_s, {CatalogueEntry(u"Wipers"_s, QString(), 2500, QString(), u"CAD"_s, start)});
        // A null vault leaves the account without usable storage. Approval then returns false, and
        // the candidate and its selection survive, so the review is not lost.
        world.store.tenant.activate(u"carol@example.com"_s, nullptr);
        QVERIFY(!world.sheet.approve());
        QCOMPARE(world.sheet.issue(), u"Storage is locked."_s);
        QCOMPARE(world.sheet.candidates().size(), 1);
        QVERIFY(world.sheet.isSelected(world.sheet.candidates()[0].id()));
    }
};

QUORVANE_TEST_MAIN(WebsiteImportTest)
#include "tst_websiteimport.moc"
