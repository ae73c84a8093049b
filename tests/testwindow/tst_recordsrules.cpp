/*
 * Checks the functions in the records namespace that turn leads and shop customers into what a
 * window shows: filtered rows, stage choices, headings, row texts and drawer details. Small
 * builders make the records, a slot ending in _data fills a table, and the slot of the same name
 * without that ending runs once per row. Filter results are compared as lists of identifiers, so
 * the selection and its order are both checked. The due-date checks pass in a fixed moment instead
 * of reading the clock, which keeps their results the same on any day.
 */
#include "support/TestMain.h"
#include "testwindow/RecordsRules.h"

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;

// The data tables carry these types as columns through Qt's meta-type system. The macro has to
// stand at global scope, which is why the names are qualified in spite of the using directive.
Q_DECLARE_METATYPE(quorvane::Tint)
Q_DECLARE_METATYPE(quorvane::records::Content)
Q_DECLARE_METATYPE(quorvane::CRMPhase)

namespace {

// Passing nullopt leaves a field absent, which is not the same as an empty text: the fallback
// texts checked further down depend on absent fields. Fields without a parameter keep their
// defaults, and a test sets them itself.
CRMCustomer lead(const QString& id, std::optional<QString> name, std::optional<QString> stage,
                 std::optional<QString> service = std::nullopt)
{
    CRMCustomer customer;
    customer.id = id;
    customer.name = std::move(name);
    customer.stage = std::move(stage);
    customer.service = std::move(service);
    return customer;
}

// Three leads: one full, one whose stage differs only in case, one without stage or service.
QList<CRMCustomer> leads()
{
    CRMCustomer ana = lead(QStringLiteral("ana"), QStringLiteral("Ana Lopez"), QStringLiteral("Won"),
                           QStringLiteral("Brake pads"));
    // The phone ends in 0101 and the e-mail begins with ana, so the search "0101 ana" can match
    // only when the two stand next to each other with one space between them.
    ana.phone = QStringLiteral("416-555-0101");
    ana.email = QStringLiteral("ana@example.com");
    return {ana,
            lead(QStringLiteral("bo"), QStringLiteral("Bo Chen"), QStringLiteral("won"), QStringLiteral("Oil change")),
            lead(QStringLiteral("cy"), QStringLiteral("Cy"), std::nullopt)};
}

// The name repeats the identifier, so a name search in the tables below can be read straight from
// the identifiers it should return.
ShopCustomer shop(const QString& id, std::optional<QString> oilDue, std::optional<QString> serviceDue = std::nullopt)
{
    ShopCustomer customer;
    customer.id = id;
    customer.name = id;
    customer.oil_due_date = std::move(oilDue);
    customer.service_check_due = std::move(serviceDue);
    return customer;
}

// Works for any list whose elements have an id, leads and shop customers alike, and keeps the
// order of the list.
QStringList ids(const auto& records)
{
    QStringList list;
    for (const auto& record : records)
        list.append(record.id);
    return list;
}

// 23:30 on 9 March 2026 in Toronto, already 10 March in UTC: the shop's today is the 9th.
Instant lateEvening() { return Instant::fromDateTime(QDateTime(QDate(2026, 3, 10), QTime(3, 30), QTimeZone::utc())); }

} // namespace

class RecordsRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leadRows_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << u"All"_s << u""_s << QStringList{u"ana"_s, u"bo"_s, u"cy"_s};
        // The stage filter compares exactly: "Won" takes ana and leaves out bo, whose stage is
        // "won". The next row checks the opposite case.
        QTest::newRow("stage exact case") << u"Won"_s << u""_s << QStringList{u"ana"_s};
        QTest::newRow("stage lower case") << u"won"_s << u""_s << QStringList{u"bo"_s};
        // The lead cy has no stage. Its row text would read "New", as the leadLine test shows, but
        // the filter does not use that fallback, so choosing "New" does not find it.
        QTest::newRow("no stage is dropped") << u"New"_s << u""_s << QStringList{};
        // Unlike the stage, the search ignores case: "BRAKE" finds "Brake pads".
        QTest::newRow("service, any case") << u"All"_s << u"BRAKE"_s << QStringList{u"ana"_s};
        QTest::newRow("e-mail") << u"All"_s << u"ana@"_s << QStringList{u"ana"_s};
        QTest::newRow("across phone and e-mail") << u"All"_s << u"0101 ana"_s << QStringList{u"ana"_s};
        // The search text is used with its leading spaces, so "  Bo" does not find "Bo Chen".
        QTest::newRow("untrimmed") << u"All"_s << u"  Bo"_s << QStringList{};
        // Both conditions must hold. The lead bo has the stage "won" and the service "Oil change".
        QTest::newRow("search and stage") << u"won"_s << u"oil"_s << QStringList{u"bo"_s};
    }
    void leadRows()
    {
        QFETCH(QString, stage);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(records::leadRows(::leads(), stage, search)), expected);
    }

    void shopRows_data()
    {
        // The basis chooses which due date of a customer is read, the window chooses the span of
        // days it must fall in, and the search then narrows by text.
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // With the window "all", a customer stays even when the date is absent or cannot be read.
        // The narrower windows below drop both.
        QTest::newRow("all dates keep every one")
            << u"oil"_s << u"all"_s << u""_s
            << QStringList{u"today"_s, u"yesterday"_s, u"in30"_s, u"in31"_s, u"none"_s, u"unreadable"_s};
        // Overdue means strictly before the shop's today. With today at 9 March, 8 March counts
        // and 9 March does not.
        QTest::newRow("overdue") << u"oil"_s << u"overdue"_s << u""_s << QStringList{u"yesterday"_s};
        // Both ends of the window count: 9 March plus 30 days is 8 April, so in30 stays and in31,
        // on 9 April, falls out. If today were taken from UTC, it would be 10 March: today would
        // drop out of this row and in31 would come in.
        QTest::newRow("next 30 days") << u"oil"_s << u"next30"_s << u""_s << QStringList{u"today"_s, u"in30"_s};
        // Only the customer today has a service date, 1 March. The others have none, so they
        // cannot be overdue on this basis.
        QTest::newRow("service basis") << u"service"_s << u"overdue"_s << u""_s << QStringList{u"today"_s};
        QTest::newRow("name") << u"oil"_s << u"all"_s << u"IN3"_s << QStringList{u"in30"_s, u"in31"_s};
        // The customer today has "Synthetic" as both oil type and service tag, yet the search
        // finds nothing, because it does not look in those fields.
        QTest::newRow("no service text") << u"oil"_s << u"all"_s << u"Synthetic"_s << QStringList{};
    }
    void shopRows()
    {
        QFETCH(QString, basis);
        QFETCH(QString, window);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        // The oil date is the shop's own day while the service date is eight days past, so the
        // same customer gives different answers for the two bases.
        ShopCustomer today = shop(QStringLiteral("today"), QStringLiteral("2026-03-09"), QStringLiteral("2026-03-01"));
        today.oil_type = QStringLiteral("Synthetic");
        today.service_tags = QList<QString>{QStringLiteral("Synthetic")};
        // The dates come in several forms on purpose. The one of in30 carries a time part and must
        // still be read. The text 03/09/2026 must not be taken for 9 March, or unreadable would
        // show up under "next30".
        const QList<ShopCustomer> all{today,
                                      shop(QStringLiteral("yesterday"), QStringLiteral("2026-03-08")),
                                      shop(QStringLiteral("in30"), QStringLiteral("2026-04-08T00:00:00Z")),
                                      shop(QStringLiteral("in31"), QStringLiteral("2026-04-09")),
                                      shop(QStringLiteral("none"), std::nullopt),
                                      shop(QStringLiteral("unreadable"), QStringLiteral("03/09/2026"))};
        QCOMPARE(ids(records::shopRows(all, basis, window, search, lateEvening())), expected);
    }

    void stageOptionsInPlainOrder()
    {
        // The stages arrive as Won, won, none, Booked, Won. The repeated "Won" appears once, the
        // lead without a stage adds nothing, and "won" stays a choice of its own because the
        // filter tells the two apart.
        QList<CRMCustomer> all = ::leads();
        all.append(lead(QStringLiteral("di"), QStringLiteral("Di"), QStringLiteral("Booked")));
        all.append(lead(QStringLiteral("ed"), QStringLiteral("Ed"), QStringLiteral("Won")));
        // Plain order compares character codes, so capitals come before small letters and "Won"
        // stands before "won". "All" is put first and is not sorted in with the rest.
        QCOMPARE(records::stageOptions(all), (QStringList{u"All"_s, u"Booked"_s, u"Won"_s, u"won"_s}));
        // Without leads there is still one choice, so the list is never empty.
        QCOMPARE(records::stageOptions({}), QStringList{u"All"_s});
    }

    void segmentFollowsOnlySegmentFilters()
    {
        QCOMPARE(records::segmentFor(QStringLiteral("Shop customers")),
                 std::optional<QString>(QStringLiteral("Shop customers")));
        // A text that names no segment gives nullopt and not a fallback such as "All". The next
        // check shows that the case must match as well.
        QCOMPARE(records::segmentFor(QStringLiteral("Due now")), std::nullopt);
        QCOMPARE(records::segmentFor(QStringLiteral("shop customers")), std::nullopt);
    }

    void nothingShown_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("leads");
        QTest::addColumn<int>("shops");
        QTest::addColumn<bool>("empty");
        QTest::newRow("all, both empty") << u"All"_s << 0 << 0 << true;
        QTest::newRow("all, leads only") << u"All"_s << 3 << 0 << false;
        QTest::newRow("all, shop customers only") << u"All"_s << 0 << 2 << false;
        // Only the lists the segment shows are counted: two shop customers exist here, but
        // "Website leads" does not show them, so nothing is left to see.
        QTest::newRow("leads segment ignores shop customers") << u"Website leads"_s << 0 << 2 << true;
        QTest::newRow("shop segment ignores leads") << u"Shop customers"_s << 3 << 0 << true;
        QTest::newRow("shop segment") << u"Shop customers"_s << 0 << 1 << false;
    }
    void nothingShown()
    {
        QFETCH(QString, segment);
        QFETCH(int, leads);
        QFETCH(int, shops);
        QFETCH(bool, empty);
        QCOMPARE(records::nothingShown(segment, leads, shops), empty);
    }

    // The whole listing of one set of choices: the parts its segment shows, their headings, whether
    // nothing is left, and the client's own lists when nothing filters them.
    void listing_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<bool>("empty");
        // The 3 counts the rows after filtering, while the 7 is the total handed in through the
        // choices and has nothing to do with the length of the list.
        QTest::newRow("all, unfiltered") << u"All"_s << u""_s
                                         << QStringList{u"Website leads · 3 shown / 7 total"_s,
                                                        u"Shop customers · 2 shown · server maximum 200"_s}
                                         << false;
        // The search brings the shown count down to 0 and leaves the total at 7. There is one
        // heading only, because the shop part is absent and not merely empty.
        QTest::newRow("leads, none found")
            << u"Website leads"_s << u"zz"_s << QStringList{u"Website leads · 0 shown / 7 total"_s} << true;
        QTest::newRow("shop customers") << u"Shop customers"_s << u"b"_s
                                        << QStringList{u"Shop customers · 1 shown · server maximum 200"_s} << false;
    }
    void listing()
    {
        QFETCH(QString, segment);
        QFETCH(QString, search);
        QFETCH(QStringList, headings);
        QFETCH(bool, empty);
        // Designated initialisers must follow the order in which the fields of Choices are
        // declared, so a new field has to be put in its place here.
        const records::Choices choices{.leads = ::leads(),
                                       .shops = {shop(u"a"_s, std::nullopt), shop(u"b"_s, std::nullopt)},
                                       .leadTotal = 7,
                                       .segment = segment,
                                       .stage = u"All"_s,
                                       .search = search,
                                       .due = u"oil"_s,
                                       .window = u"all"_s,
                                       .now = lateEvening()};
        const records::Listing made = records::listing(choices);
        // Leads come before shop customers, as in the expected headings. A part that the segment
        // leaves out adds no entry.
        QStringList shown;
        if (made.leads)
            shown.append(made.leads->heading);
        if (made.shops)
            shown.append(made.shops->heading);
        QCOMPARE(shown, headings);
        QCOMPARE(made.empty, empty);
        // The stage choices come from the unfiltered leads, so a search that finds nothing, such
        // as "zz", does not take any of them away.
        QCOMPARE(made.stages, records::stageOptions(choices.leads));
        if (search.isEmpty()) {
            // Comparing the data pointers shows that an unfiltered listing shares the caller's
            // buffer and does not copy the rows. Both parts are dereferenced, so a table row with
            // an empty search must use the segment "All".
            QCOMPARE(made.leads->rows.constData(), choices.leads.constData());
            QCOMPARE(made.shops->rows.constData(), choices.shops.constData());
        }
    }

    void content_data()
    {
        QTest::addColumn<CRMPhase>("phase");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<bool>("nothingLoaded");
        QTest::addColumn<records::Content>("content");
        // The phase is looked at first: signed out gives connect even while a refresh runs with
        // nothing loaded, which would mean loading if signed in.
        QTest::newRow("signed out") << CRMPhase::signedOut << true << true << records::Content::connect;
        QTest::newRow("not deployed") << CRMPhase::notDeployed << false << false << records::Content::connect;
        QTest::newRow("first load") << CRMPhase::signedIn << true << true << records::Content::loading;
        // Loading shows only when a refresh runs and there is nothing to show yet. A reload over
        // existing lists keeps them in view, and a finished load that brought nothing shows the
        // lists too.
        QTest::newRow("reload over lists") << CRMPhase::signedIn << true << false << records::Content::lists;
        QTest::newRow("loaded nothing") << CRMPhase::signedIn << false << true << records::Content::lists;
    }
    void content()
    {
        QFETCH(CRMPhase, phase);
        QFETCH(bool, refreshing);
        QFETCH(bool, nothingLoaded);
        QFETCH(records::Content, content);
        QCOMPARE(records::content(phase, refreshing, nothingLoaded), content);
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letters");
        QTest::newRow("one word") << u"Ana"_s << u"A"_s;
        // Only the first two words count, so "Lopez" adds nothing, and the small m is not raised
        // to a capital.
        QTest::newRow("three words") << u"Ana maria Lopez"_s << u"Am"_s;
        QTest::newRow("case kept") << u"bo chen"_s << u"bc"_s;
        // Leading, doubled and trailing spaces must not count as empty words, or a letter would be
        // lost.
        QTest::newRow("extra spaces") << u"  Élodie   Roy "_s << u"ÉR"_s;
        QTest::newRow("only spaces") << u"   "_s << u""_s;
        // The first character is a woman, a joiner and a wrench, five UTF-16 units in all. Taking
        // a single QChar would cut a surrogate pair in half.
        QTest::newRow("a cluster is one character") << u"👩‍🔧 Fixer"_s << u"👩‍🔧F"_s;
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, letters);
        QCOMPARE(records::initials(name), letters);
    }

    void stageColor_data()
    {
        // An optional column lets the table hold an absent stage, which is tinted like "New". The
        // other rows show that the tint ignores case, unlike the stage filter.
        QTest::addColumn<std::optional<QString>>("stage");
        QTest::addColumn<Tint>("tint");
        QTest::newRow("none") << std::optional<QString>() << Tint::Blue;
        QTest::newRow("WON") << std::optional<QString>(u"WON"_s) << Tint::Green;
        QTest::newRow("booked") << std::optional<QString>(u"booked"_s) << Tint::Green;
        QTest::newRow("Qualified") << std::optional<QString>(u"Qualified"_s) << Tint::Orange;
        QTest::newRow("LoSt") << std::optional<QString>(u"LoSt"_s) << Tint::Grey;
        QTest::newRow("New") << std::optional<QString>(u"New"_s) << Tint::Blue;
    }
    void stageColor()
    {
        QFETCH(std::optional<QString>, stage);
        QFETCH(Tint, tint);
        QCOMPARE(records::stageColor(stage), tint);
    }

    void headings()
    {
        // The numbers are written without a group separator: 5000, not 5,000.
        QCOMPARE(records::leadsHeading(0, 5000), QStringLiteral("Website leads · 0 shown / 5000 total"));
        QCOMPARE(records::shopsHeading(12), QStringLiteral("Shop customers · 12 shown · server maximum 200"));
    }

    void leadLine_data()
    {
        QTest::addColumn<std::optional<QString>>("amount");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<QString>("shown");
        // The amount is a text in hundredths of the currency: 12550 becomes 125.50. A no-break
        // space stands between the code CAD and the number, so the two cannot be split across
        // lines.
        QTest::newRow("CAD by default") << std::optional<QString>(u"12550"_s) << std::optional<QString>()
                                        << u"CAD\u00A0125.50"_s;
        QTest::newRow("own currency") << std::optional<QString>(u"9900"_s) << std::optional<QString>(u"USD"_s)
                                      << u"$99.00"_s;
        // The fraction of a hundredth is cut and not rounded: 125.9 counts as 125 and gives 1.25,
        // where rounding would give 1.26.
        QTest::newRow("decimal truncated")
            << std::optional<QString>(u"125.9"_s) << std::optional<QString>() << u"CAD\u00A01.25"_s;
        // An amount that cannot be read shows nothing, the same as an absent one, so it is never
        // mistaken for a price of zero.
        QTest::newRow("unreadable") << std::optional<QString>(u"abc"_s) << std::optional<QString>() << u""_s;
        QTest::newRow("absent") << std::optional<QString>() << std::optional<QString>() << u""_s;
    }
    void leadLine()
    {
        QFETCH(std::optional<QString>, amount);
        QFETCH(std::optional<QString>, currency);
        QFETCH(QString, shown);
        CRMCustomer customer = lead(QStringLiteral("x"), std::nullopt, std::nullopt);
        // The field is set only when the row has an amount, so the row "absent" tests the
        // untouched default and not a Loose that holds no text.
        if (amount)
            customer.quoted_amount_minor = Loose(amount);
        customer.quoted_currency = currency;
        customer.email = QStringLiteral("x@example.com");
        // A time that cannot be read leaves the age empty, which the last check of this slot
        // relies on.
        customer.created_at = QStringLiteral("not a time");
        const records::LeadLine line = records::leadLine(customer);
        QCOMPARE(line.amount, shown);
        QCOMPARE(line.name, QStringLiteral("Unnamed lead"));
        QCOMPARE(line.service, QStringLiteral("Service not recorded"));
        QCOMPARE(line.contact, QStringLiteral("x@example.com"));
        QCOMPARE(line.stage, QStringLiteral("New"));
        QCOMPARE(line.age, QString());
    }

    void shopLine()
    {
        ShopCustomer customer = shop(QStringLiteral("x"), std::nullopt);
        // With no vehicles, count or dates set, each text falls back to its own wording, and a
        // missing count reads as 0 visits.
        QCOMPARE(records::shopLine(customer).vehicles, QStringLiteral("No vehicle recorded"));
        QCOMPARE(records::shopLine(customer).visits, QStringLiteral("0 visits · Last visit unknown"));
        QCOMPARE(records::shopLine(customer).oilDue, QStringLiteral("Oil due unknown"));
        ShopVehicle bare;
        bare.plate = QStringLiteral("ABC 123");
        ShopVehicle civic;
        civic.description = QStringLiteral("2018 Honda Civic");
        ShopVehicle f150;
        f150.description = QStringLiteral("2020 Ford F-150");
        // The vehicle with only a plate stands between two described ones, so a gap or a doubled
        // comma would show. The customer's line lists descriptions and leaves that vehicle out.
        customer.vehicles = QList<ShopVehicle>{civic, bare, f150};
        customer.visit_count = 7;
        customer.last_visit = QStringLiteral("2026-01-04");
        QCOMPARE(records::shopLine(customer).vehicles, QStringLiteral("2018 Honda Civic, 2020 Ford F-150"));
        QCOMPARE(records::shopLine(customer).visits, QStringLiteral("7 visits · Last visit 2026-01-04"));
        QCOMPARE(records::vehicleText(civic), QStringLiteral("2018 Honda Civic"));
        QCOMPARE(records::vehicleText(bare), QStringLiteral("ABC 123"));
        // With both parts present they are joined by a middle dot. The two checks above show that
        // either part stands alone without the dot.
        civic.plate = QStringLiteral("CVC 001");
        QCOMPARE(records::vehicleText(civic), QStringLiteral("2018 Honda Civic · CVC 001"));
    }

    void drawerLines()
    {
        const CRMCustomer bare = lead(QStringLiteral("x"), std::nullopt, std::nullopt);
        // With neither a lead name nor a shop customer, the title falls back to "Details".
        QCOMPARE(records::drawerTitle(bare, std::nullopt), QStringLiteral("Details"));
        QCOMPARE(records::leadDetail(bare),
                 (QStringList{u"Phone not recorded"_s, u"Email not recorded"_s, u"Stage · New"_s,
                              u"Service · Not recorded"_s, u"Received · —"_s,
                              u"Last contact · not provided by this endpoint"_s}));
        ShopCustomer customer = shop(QStringLiteral("Dee Park"), QStringLiteral("2026-03-09"));
        QCOMPARE(records::drawerTitle(bare, customer), QStringLiteral("Dee Park"));
        // Each missing field has its own wording, and the order of the lines is part of the check.
        // The oil date is shown as it was stored.
        QCOMPARE(records::shopDetail(customer),
                 (QStringList{u"Phone not recorded"_s, u"Email not recorded"_s, u"Oil due · 2026-03-09"_s,
                              u"Service due · Unknown"_s, u"No opt-out recorded"_s}));
        // An unset flag reads "No opt-out recorded", which claims less than saying the customer
        // agreed. Only a flag that is set gives "Opted out".
        customer.opt_out = true;
        QCOMPARE(records::shopDetail(customer).last(), QStringLiteral("Opted out"));
    }
};

// The class is declared in a source file, so the meta-object code that Q_OBJECT needs has to be
// included after it.
QUORVANE_TEST_MAIN(RecordsRulesTest)
#include "tst_recordsrules.moc"
