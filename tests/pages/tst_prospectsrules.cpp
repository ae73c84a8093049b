/*
 * Checks the rules behind the prospects page as plain function calls, with no widget or window.
 * Small builders make the prospects, and trio() gives the search, selection and ticking tests the
 * same three people, whose names, vehicles and services are chosen so that a search hits known
 * ones. The tests pass these lists to the prospects functions and compare ids, texts or numbers,
 * so order matters wherever a list is compared. The builders make new values on each call, and no
 * test depends on another having run.
 */
#include "pages/prospects/ProspectsRules.h"
#include "support/TestMain.h"

#include "hub/ReminderQueue.h"

using namespace quorvane;

namespace {

// The same id goes to the prospect and its customer, so these tests pass whichever of the two a
// rule compares. Leaving out blocked makes the prospect ready; a text in it puts the prospect on
// hold.
Prospect prospect(const QString& id, const QString& name, const QString& vehicle, const QString& service,
                  std::optional<QString> blocked = std::nullopt)
{
    Prospect p;
    p.id = id;
    ShopCustomer customer;
    customer.id = id;
    customer.name = name;
    p.customer = std::make_shared<const ShopCustomer>(std::move(customer));
    p.vehicle = vehicle;
    p.service = service;
    p.blocked = std::move(blocked);
    return p;
}

// Ada is ready, Ben is on hold and has no vehicle, Cy is ready.
QList<Prospect> trio()
{
    return {prospect(QStringLiteral("a"), QStringLiteral("Ada Byron"), QStringLiteral("2019 Honda Civic"),
                     QStringLiteral("Oil change")),
            prospect(QStringLiteral("b"), QStringLiteral("Ben Cole"), QString(),
                     QStringLiteral("Winter tire changeover"),
                     QStringLiteral("Contact limit reached (3 of 3 this year)")),
            prospect(QStringLiteral("c"), QStringLiteral("Cy Dunn"), QStringLiteral("2012 Ford F-150"),
                     QStringLiteral("Check-up visit"))};
}

QStringList ids(const QList<Prospect>& list)
{
    QStringList result;
    for (const Prospect& p : list)
        result.append(p.id);
    return result;
}

// A QSet has no fixed order, so its ids are sorted before they are compared with a list.
QStringList sorted(const QSet<QString>& set)
{
    QStringList result(set.begin(), set.end());
    result.sort();
    return result;
}

// Null means the rules name no phone, and an empty string means one is set but blank. The draft
// tests cover both.
ShopTevoRules withPhone(std::optional<QString> phone)
{
    ShopTevoRules rules;
    rules.business_phone = std::move(phone);
    return rules;
}

} // namespace

class ProspectsRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected hits follow from searching name, vehicle and service as one text joined by
    // single spaces, such as "Ada Byron 2019 Honda Civic Oil change".
    void search_data()
    {
        QTest::addColumn<bool>("readyOnly");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("empty keeps all") << false << QString() << all;
        QTest::newRow("one space matches all") << false << u" "_qs << all;
        QTest::newRow("name end, one space, vehicle start") << false << u"byron 2019"_qs << QStringList{u"a"_qs};
        QTest::newRow("two spaces do not") << false << u"byron  2019"_qs << QStringList();
        // Ben has no vehicle, so his name and service are two spaces apart.
        QTest::newRow("two spaces around an empty vehicle") << false << u"cole  winter"_qs << QStringList{u"b"_qs};
        QTest::newRow("ignores case") << false << u"OIL CHANGE"_qs << QStringList{u"a"_qs};
        // The space typed after "civic" matches the one before "Oil change". A trimmed search
        // would find Ada as well, so the row shows only that an untrimmed one does too.
        QTest::newRow("not trimmed") << false << u"civic "_qs << QStringList{u"a"_qs};
        QTest::newRow("ready only drops the held") << true << QString() << QStringList{u"a"_qs, u"c"_qs};
        // Only Ben has "winter" in his text, and he is on hold, so both conditions together leave
        // nobody.
        QTest::newRow("ready only and search") << true << u"winter"_qs << QStringList();
    }
    void search()
    {
        QFETCH(bool, readyOnly);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QCOMPARE(ids(prospects::list(trio(), readyOnly, search)), shown);
        // The folded texts of the list find the same places.
        const QList<Prospect> all = trio();
        // The overload that takes prepared texts must agree with the one that works them out
        // itself. The texts are built from the same list that is passed in, so each one belongs to
        // the prospect at its place.
        QCOMPARE(prospects::shown(all, prospects::searchTexts(all), readyOnly, search),
                 prospects::shown(all, readyOnly, search));
    }

    // What ends up ticked after a selection button, from "b" and "c" ticked with Cy hidden by the search.
    void selection_data()
    {
        QTest::addColumn<bool>("readyOnly");
        QTest::addColumn<bool>("all"); // "Select all", else "Select ready"
        QTest::addColumn<QStringList>("checked");
        // Ready only shows just Ada, so "a" joins the ticked "b" and "c". Ben and Cy are out of
        // sight but keep their ticks.
        QTest::newRow("all, ready only: adds the shown, keeps the hidden")
            << true << true << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::newRow("all: adds every shown one") << false << true << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        // The ready button replaces the ticks instead of adding to them: "b" and "c" are dropped,
        // and of the shown Ada and Ben only Ada is ready.
        QTest::newRow("ready: only the shown ready ones") << false << false << QStringList{u"a"_qs};
        QTest::newRow("ready, ready only") << true << false << QStringList{u"a"_qs};
    }
    void selection()
    {
        QFETCH(bool, readyOnly);
        QFETCH(bool, all);
        QFETCH(QStringList, checked);
        // "an" occurs in "Oil change" and in "Winter tire changeover" but nowhere in Cy's texts.
        const QList<Prospect> shown = prospects::list(trio(), readyOnly, u"an"_qs); // Ada and Ben, not Cy
        QCOMPARE(ids(shown), readyOnly ? QStringList{u"a"_qs} : (QStringList{u"a"_qs, u"b"_qs}));
        const QSet<QString> before{u"b"_qs, u"c"_qs};
        // readyIds gets only the shown list, which is why the earlier ticks cannot survive it,
        // while selectAll starts from them.
        QCOMPARE(sorted(all ? prospects::selectAll(before, shown) : prospects::readyIds(shown)), checked);
    }

    // The sheet gets every tick that still names a prospect, hidden or not, in the hub's order.
    void tickedInHubOrder()
    {
        const QSet<QString> checked{u"c"_qs, u"gone"_qs, u"a"_qs};
        // The result is not sorted first, because its order is part of the check: "a" comes before
        // "c" as in the list. The id "gone" matches nobody and drops out.
        QCOMPARE(ids(prospects::ticked(trio(), checked)), (QStringList{u"a"_qs, u"c"_qs}));
        QCOMPARE(prospects::ticked(trio(), {}).size(), 0);
    }

    void draftText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("vehicle");
        QTest::addColumn<QString>("service");
        QTest::addColumn<std::optional<ShopTevoRules>>("rules");
        QTest::addColumn<QString>("text");
        // Builds the whole expected message, so each row also checks the fixed wording around its
        // values. The vehicle is passed with its "your", since an empty vehicle changes that part
        // as well.
        const auto text = [](const QString& first, const QString& shop, const QString& vehicle, const QString& service,
                             const QString& phone) {
            return u"Hi "_qs + first + u", this is "_qs + shop + u". Our records show "_qs + vehicle
                   + u" is due for "_qs + service + u". Would you like us to book a time this week? Call or text "_qs
                   + phone + u" to pick a slot. Reply STOP to opt out."_qs;
        };
        // The rows need a value of the column's exact type. A bare std::nullopt has a type of its
        // own and would not fit the column.
        const std::optional<ShopTevoRules> none;
        // Only the first word of the name is used, the service is put in lower case, and
        // 416-555-0199 is written as (416) 555-0199.
        QTest::newRow("whole") << u"Ada  Byron"_qs << u"Lime Auto"_qs << u"2019 Civic"_qs << u"Oil change"_qs
                               << std::optional(withPhone(u"416-555-0199"_qs))
                               << text(u"Ada"_qs, u"Lime Auto"_qs, u"your 2019 Civic"_qs, u"oil change"_qs,
                                       u"(416) 555-0199"_qs);
        // A name of nothing but spaces has no first word, so the greeting falls back to "there".
        // With no rules at all, the fallback phone number is used.
        QTest::newRow("blank name") << u"   "_qs << u"Lime Auto"_qs << u"Civic"_qs << u"Oil change"_qs << none
                                    << text(u"there"_qs, u"Lime Auto"_qs, u"your Civic"_qs, u"oil change"_qs,
                                            u"(555) 014-2087"_qs);
        QTest::newRow("empty company") << u"Ada"_qs << QString() << u"Civic"_qs << u"Oil change"_qs << none
                                       << text(u"Ada"_qs, u"your auto shop"_qs, u"your Civic"_qs, u"oil change"_qs,
                                               u"(555) 014-2087"_qs);
        QTest::newRow("empty vehicle") << u"Ada"_qs << u"Lime Auto"_qs << QString() << u"Oil change"_qs << none
                                       << text(u"Ada"_qs, u"Lime Auto"_qs, u"your vehicle"_qs, u"oil change"_qs,
                                               u"(555) 014-2087"_qs);
        QTest::newRow("capitals in the service")
            << u"Ada"_qs << u"Lime Auto"_qs << u"Civic"_qs << u"Winter Tire CHANGEOVER"_qs << none
            << text(u"Ada"_qs, u"Lime Auto"_qs, u"your Civic"_qs, u"winter tire changeover"_qs, u"(555) 014-2087"_qs);
        // A blank phone must give the same fallback number as a missing one, or the message would
        // ask people to call nothing.
        QTest::newRow("empty business phone")
            << u"Ada"_qs << u"Lime Auto"_qs << u"Civic"_qs << u"Oil change"_qs << std::optional(withPhone(QString()))
            << text(u"Ada"_qs, u"Lime Auto"_qs, u"your Civic"_qs, u"oil change"_qs, u"(555) 014-2087"_qs);
        QTest::newRow("no business phone")
            << u"Ada"_qs << u"Lime Auto"_qs << u"Civic"_qs << u"Oil change"_qs << std::optional(withPhone(std::nullopt))
            << text(u"Ada"_qs, u"Lime Auto"_qs, u"your Civic"_qs, u"oil change"_qs, u"(555) 014-2087"_qs);
        // +1 (905) 555-0142 has eleven digits; the leading 1 is dropped and the other ten are
        // formatted.
        QTest::newRow("eleven digits") << u"Ada"_qs << u"Lime Auto"_qs << u"Civic"_qs << u"Oil change"_qs
                                       << std::optional(withPhone(u"+1 (905) 555-0142"_qs))
                                       << text(u"Ada"_qs, u"Lime Auto"_qs, u"your Civic"_qs, u"oil change"_qs,
                                               u"(905) 555-0142"_qs);
        // Seven digits do not fit the ten-digit pattern, so the number is shown just as it was
        // entered.
        QTest::newRow("not ten digits") << u"Ada"_qs << u"Lime Auto"_qs << u"Civic"_qs << u"Oil change"_qs
                                        << std::optional(withPhone(u"555-0142"_qs))
                                        << text(u"Ada"_qs, u"Lime Auto"_qs, u"your Civic"_qs, u"oil change"_qs,
                                                u"555-0142"_qs);
    }
    void draftText()
    {
        QFETCH(QString, name);
        QFETCH(QString, company);
        QFETCH(QString, vehicle);
        QFETCH(QString, service);
        QFETCH(std::optional<ShopTevoRules>, rules);
        QFETCH(QString, text);
        ClientData crm;
        // The shop name and the phone come from different places in the client data: companyName
        // and the live rules.
        crm.companyName = company;
        crm.liveRules = rules;
        QCOMPARE(prospects::draftText(prospect(u"a"_qs, name, vehicle, service), crm), text);
    }

    void queuedChip_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("queued");
        // The chip needs both the same customer and the waiting status; each of the next two rows
        // breaks one of them. The status text is taken from ReminderQueue, so a change of wording
        // does not break the test.
        QTest::newRow("waiting, same customer") << u"a"_qs << ReminderQueue::waitingStatus() << true;
        QTest::newRow("other status") << u"a"_qs << u"Sent"_qs << false;
        QTest::newRow("waiting, other customer") << u"c"_qs << ReminderQueue::waitingStatus() << false;
    }
    void queuedChip()
    {
        QFETCH(QString, customer);
        QFETCH(QString, status);
        QFETCH(bool, queued);
        ReminderItem item;
        item.customerId = customer;
        item.status = status;
        // The first of the trio is Ada, whose id is "a".
        QCOMPARE(prospects::queued(trio().first(), {item}), queued);
    }

    void wantedCustomer_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<std::optional<QString>>("id");
        // Only the shop prefix names a customer here, and the id is what follows it. The lead and
        // call rows use the same 42 to show that the prefix decides.
        QTest::newRow("shop") << u"shop:42"_qs << std::optional(u"42"_qs);
        QTest::newRow("lead") << u"lead:42"_qs << std::optional<QString>();
        QTest::newRow("call") << u"call:42"_qs << std::optional<QString>();
        QTest::newRow("page") << u"page:Possible Customers"_qs << std::optional<QString>();
    }
    void wantedCustomer()
    {
        QFETCH(QString, link);
        QFETCH(std::optional<QString>, id);
        QCOMPARE(prospects::wantedCustomer(link), id);
    }

    // Only the first 40 ids and the ready filter move the grid back to the top.
    void scrollIdentity()
    {
        QList<Prospect> many;
        // 42 prospects put two past the fortieth, so index 41 can change without touching the part
        // that counts.
        for (int i = 0; i < 42; ++i)
            many.append(prospect(QString::number(i), u"N"_qs, QString(), u"S"_qs));
        const QString start = prospects::scrollIdentity(many, false);
        // The fortieth id is 39, as counting starts at 0. After the bar comes "a" when all are
        // listed and "r" when only the ready ones are.
        QVERIFY(start.endsWith(u",39|a"));
        QList<Prospect> tailChanged = many;
        tailChanged[41].id = u"other"_qs;
        QCOMPARE(prospects::scrollIdentity(tailChanged, false), start);
        QList<Prospect> swapped = many;
        // The same ids in another order give another identity, so a reordered top also moves the
        // grid.
        swapped.swapItemsAt(0, 1);
        QVERIFY(prospects::scrollIdentity(swapped, false) != start);
        QVERIFY(prospects::scrollIdentity(many, true) != start);
        // With no prospects the id part is empty and just the filter mark is left.
        QCOMPARE(prospects::scrollIdentity({}, true), u"|r"_qs);
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<int>("left");
        QTest::newRow("narrower than one") << 300 << 1 << 300 << 0;
        // A single column grows to at most 560; the other 40 are split evenly, which puts it 20
        // from the left.
        QTest::newRow("one, capped and centred") << 600 << 1 << 560 << 20;
        // 651 is one short of two columns, and half of the spare 91 is rounded down to 45.
        QTest::newRow("just short of two") << 651 << 1 << 560 << 45;
        // Two columns of 320 take 640 and leave 12 between them.
        QTest::newRow("exactly two") << 652 << 2 << 320 << 0;
        // Three columns of 325 take 975. Two gaps of 12 bring that to 999, so one pixel is left
        // over.
        QTest::newRow("three") << 1000 << 3 << 325 << 0;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, columnWidth);
        QFETCH(int, left);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(prospects::columns(width), (prospects::Columns{count, columnWidth, left}));
    }

    void texts()
    {
        // Default-made rules give the 3 contacts and 90 days, so this line also pins those
        // defaults.
        QCOMPARE(prospects::ruleLine(ProspectRules{}), u"Rule: max 3 contacts/year · 90+ days apart"_qs);
        QCOMPARE(prospects::customersTab(12), u"Customers  12"_qs);
        // A count of zero is still shown, after the same two spaces as any other number.
        QCOMPARE(prospects::queueTab(0), u"Reminder queue  0"_qs);
    }
};

QUORVANE_TEST_MAIN(ProspectsRulesTest)
#include "tst_prospectsrules.moc"
