/*
 * Checks the wording and the accept-or-refuse decisions of Workspace's rules, and the text of
 * money amounts, entirely in memory. A slot ending in _data fills a table, and Qt Test then runs
 * the slot of the same name once per row, so every row builds its own workspace. Rules refuse by
 * throwing RuleError, which sentenceOf turns into text, so a single comparison covers both
 * acceptance and refusal. Expected sentences are compared character by character. Amounts follow
 * the process-wide default locale, which money() changes and must put back before it can fail.
 */
#include "core/Error.h"
#include "core/workspace/Money.h"
#include "core/workspace/Workspace.h"
#include "support/TestMain.h"

#include <limits>

using namespace quorvane;

// Needed so that enqueue_data can use TaskState as a column type. The macro specialises a Qt
// template, so it has to stand at global scope and take the qualified name.
Q_DECLARE_METATYPE(quorvane::TaskState)

namespace {

// The fallback reply when neither a topic word nor an approved item is found in the question.
// Punctuation counts too: the apostrophe is the typographic one.
const QString helpText = QStringLiteral(
    "I can explain approved catalogue items by name, show recorded revenue and review follow-ups. I’m using local "
    "rules in this build; a conversational AI and phone provider are not connected. For a custom request, create an "
    "owner task in Queue.");
// Stands in the list as its sole entry when no other finding applies, so a caller of insights()
// gets one line even for an empty workspace.
const QString noFindings = QStringLiteral("No findings from recorded data yet. Add inquiries and follow-ups to begin.");

// With the defaults, source and source ID are both empty, and the duplicate rule treats two such
// leads as the same record. Adding two to one workspace through add() therefore needs distinct
// sources.
Lead lead(const QString& name, const QString& source = QString(), const QString& sourceID = QString())
{
    return Lead(name, QStringLiteral("x@example.test"), QString(), QString(), source, sourceID);
}

// Returns the refusal text, or a null string when the body finishes. Null and empty QStrings
// compare equal, so an empty expectation means the call must succeed. Exceptions of other types
// pass through and fail the test.
QString sentenceOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const RuleError& error) {
        return error.description();
    }
    return QString();
}

// A workspace in US dollars so the amounts read "$…" in the pinned en_US locale.
Workspace shop()
{
    Workspace workspace;
    workspace.business.currency = QStringLiteral("USD");
    // Order matters to reply(), which answers with the first match. The nameless item comes first
    // so that a search failing to skip it would stop there, and Oil change precedes Wiper blades
    // for the row naming both. Prices are in cents and tax in basis points, so 8500 and 1300 mean
    // $85.00 and 13.0%. The last two flags are custom and approved.
    workspace.items = {
        Item(QString(), QStringLiteral("Nameless."), 1, 0, QString(), false, true),
        Item(QStringLiteral("Tire rotation"), QStringLiteral("Four tires."), 4000, 1300, QString(), false, false),
        Item(QStringLiteral("Oil change"), QStringLiteral("Synthetic oil."), 8500, 1300,
             QStringLiteral("Up to 5 litres."), false, true),
        Item(QStringLiteral("Engine rebuild"), QStringLiteral("Depends on the engine."), 0, 0, QString(), true, true),
        Item(QStringLiteral("Wiper blades"), QStringLiteral("Pair."), 2599, 825, QStringLiteral("Most cars."), false,
             true),
        Item(QStringLiteral("Ölwechsel"), QStringLiteral("Öl."), 100, 0, QStringLiteral("Klein."), false, true),
    };
    return workspace;
}

} // namespace

class WorkspaceRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addLead_data()
    {
        // An empty refusal column means the lead must be accepted.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sourceID");
        QTest::addColumn<QString>("refusal");
        // The workspace holds "Ann" from ("Website", "w-7") and "Bo" from ("", "").
        QTest::newRow("new record") << QStringLiteral("Cy") << QStringLiteral("Website") << QStringLiteral("w-8")
                                    << QString();
        // The blank check ignores surrounding white space, but the name is stored as given, so the
        // spaces and the line break must survive.
        QTest::newRow("name with spaces is kept")
            << QStringLiteral("  Cy \n") << QStringLiteral("Shop") << QString() << QString();
        // U+2003 is an em space, so blank covers Unicode white space as well as ASCII. The source
        // pair is unused in the workspace, which leaves the name as the sole ground for refusal.
        QTest::newRow("blank name") << QStringLiteral(" \n\t\u2003") << QStringLiteral("Shop") << QStringLiteral("1")
                                    << QStringLiteral("Customer name is required.");
        // The pair of source and ID decides; a different customer name does not make the record
        // new.
        QTest::newRow("same source record")
            << QStringLiteral("Someone else") << QStringLiteral("Website") << QStringLiteral("w-7")
            << QStringLiteral("This source record is already imported.");
        QTest::newRow("both empty count as the same") << QStringLiteral("Di") << QString() << QString()
                                                      << QStringLiteral("This source record is already imported.");
        // Both halves of the pair must match before a lead counts as a duplicate.
        QTest::newRow("same id, other source")
            << QStringLiteral("Ed") << QStringLiteral("Shop") << QStringLiteral("w-7") << QString();
        QTest::newRow("source compared with case")
            << QStringLiteral("Fay") << QStringLiteral("website") << QStringLiteral("w-7") << QString();
    }
    void addLead()
    {
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(QString, sourceID);
        QFETCH(QString, refusal);
        Workspace workspace;
        workspace.add(lead(QStringLiteral("Ann"), QStringLiteral("Website"), QStringLiteral("w-7")));
        workspace.add(lead(QStringLiteral("Bo")));
        // A refused add must leave the workspace equal to this copy, which would reveal a
        // half-made change.
        const Workspace before = workspace;
        // Built before the call so that the stored lead can be compared with this very value, not
        // with a second one built from the same texts.
        const Lead added = lead(name, source, sourceID);

        QCOMPARE(sentenceOf([&] { workspace.add(added); }), refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(workspace.leads.size(), 3);
            // The accepted lead goes to the end of the list, after Ann and Bo.
            QVERIFY(workspace.leads.last() == added);
            QCOMPARE(workspace.leads.last().name, name);
        } else {
            QVERIFY(workspace == before);
        }
    }

    void enqueue_data()
    {
        QTest::addColumn<TaskState>("stored");
        QTest::addColumn<bool>("accepted");
        // Rows come from allTaskStates, so a state added to that list is tested as blocking by
        // default. Only a rejected job frees its identifier for another attempt.
        for (const TaskState state : allTaskStates)
            QTest::newRow(qPrintable(rawValue(state))) << state << (state == TaskState::rejected);
    }
    void enqueue()
    {
        QFETCH(TaskState, stored);
        QFETCH(bool, accepted);
        Workspace workspace;
        // An unrelated job makes sure that the refusal depends on the shared quote-1 and not on
        // the queue merely holding something.
        workspace.enqueue(Job(QStringLiteral("other"), QStringLiteral("Other"), true));
        Job existing(QStringLiteral("quote-1"), QStringLiteral("First"), false);
        // Set directly rather than through transition(), so any state can be tested without
        // walking a permitted path to it.
        existing.state = stored;
        workspace.enqueue(existing);
        const Workspace before = workspace;
        // Shares quote-1 but has another title, so a refusal shows that the title plays no part in
        // the match.
        Job again(QStringLiteral("quote-1"), QStringLiteral("Second"), false);
        again.state = TaskState::verified; // the new job's own state is not checked

        QCOMPARE(sentenceOf([&] { workspace.enqueue(again); }),
                 accepted ? QString() : QStringLiteral("This action is already recorded in Queue."));
        if (accepted)
            QVERIFY(workspace.jobs.last() == again);
        else
            QVERIFY(workspace == before);
    }

    void insights_data()
    {
        QTest::addColumn<QList<Lead>>("leads");
        QTest::addColumn<QList<Quote>>("quotes");
        QTest::addColumn<QStringList>("findings");
        test::ManualClock clock;
        // Row times are offsets in seconds from this instant. They keep their meaning only if the
        // test sees the same present, which is why insights() sets up a ManualClock of its own.
        const Instant now = Instant::now();
        // A missing value leaves that time unset on the lead, which differs from zero: zero means
        // exactly now.
        auto withTimes = [&](std::optional<double> followUp, std::optional<double> lastContact,
                             const QString& stage = QStringLiteral("New"), bool optOut = false) {
            Lead l = lead(QStringLiteral("L"));
            if (followUp)
                l.followUp = now.advanced(*followUp);
            if (lastContact)
                l.lastContact = now.advanced(*lastContact);
            l.stage = stage;
            l.optOut = optOut;
            return l;
        };
        auto quote = [&](const QString& status, double expiresIn) {
            Quote q(Uuid::create(), {Item(QStringLiteral("I"), QString(), 1, 0, QString(), false, true)}, QString(),
                    QString());
            q.status = status;
            q.expires = now.advanced(expiresIn);
            return q;
        };
        // These endings follow a bare count, and the wording has no singular, so one lead reads "1
        // follow-ups are due."
        const QString due = QStringLiteral(" follow-ups are due. Review contact permission before sending.");
        const QString uncontacted = QStringLiteral(" leads have no recorded contact.");
        const QString awaiting = QStringLiteral(" sent quotes await a response; no acceptance is inferred.");

        QTest::newRow("empty workspace") << QList<Lead>{} << QList<Quote>{} << QStringList{noFindings};
        // The contact time of zero keeps this lead out of the uncontacted count, leaving the due
        // line alone in the result.
        QTest::newRow("follow-up a second ago, no plural form")
            << QList<Lead>{withTimes(-1, 0)} << QList<Quote>{} << QStringList{QLatin1Char('1') + due};
        // The boundary is inclusive: a follow-up set for this very second is already due, while
        // one second ahead is not.
        QTest::newRow("follow-up due right now")
            << QList<Lead>{withTimes(0, 0)} << QList<Quote>{} << QStringList{QLatin1Char('1') + due};
        QTest::newRow("follow-up ahead") << QList<Lead>{withTimes(1, 0)} << QList<Quote>{} << QStringList{noFindings};
        // Opting out removes the lead from the due count, though its follow-up is a minute old,
        // but not from the uncontacted count.
        QTest::newRow("opted out is not due but uncontacted")
            << QList<Lead>{withTimes(-60, std::nullopt, QStringLiteral("New"), true)} << QList<Quote>{}
            << QStringList{QLatin1Char('1') + uncontacted};
        QTest::newRow("closed is not uncontacted")
            << QList<Lead>{withTimes(std::nullopt, std::nullopt, QStringLiteral("Closed"))} << QList<Quote>{}
            << QStringList{noFindings};
        QTest::newRow("stage compared exactly")
            << QList<Lead>{withTimes(std::nullopt, std::nullopt, QStringLiteral("closed"))} << QList<Quote>{}
            << QStringList{QLatin1Char('1') + uncontacted};
        QTest::newRow("sent and valid") << QList<Lead>{} << QList<Quote>{quote(QStringLiteral("sent"), 1)}
                                        << QStringList{QLatin1Char('1') + awaiting};
        // A quote expiring exactly now no longer awaits a response, while one with a second left
        // does. This boundary runs opposite to the follow-up one.
        QTest::newRow("sent and expired")
            << QList<Lead>{} << QList<Quote>{quote(QStringLiteral("sent"), 0)} << QStringList{noFindings};
        QTest::newRow("draft is never counted")
            << QList<Lead>{} << QList<Quote>{quote(QStringLiteral("draft"), 99)} << QStringList{noFindings};
        // The first two leads are overdue, giving 2. The first three have no contact time, giving
        // 3; the fourth was contacted five seconds ago. One quote counts, because status is
        // compared with case and "Sent" is not "sent".
        QTest::newRow("all three in order")
            << QList<Lead>{withTimes(-1, std::nullopt), withTimes(-2, std::nullopt),
                           withTimes(std::nullopt, std::nullopt), withTimes(std::nullopt, -5)}
            << QList<Quote>{quote(QStringLiteral("sent"), 60), quote(QStringLiteral("Sent"), 60)}
            << QStringList{QLatin1Char('2') + due, QLatin1Char('3') + uncontacted, QLatin1Char('1') + awaiting};
    }
    void insights()
    {
        QFETCH(QList<Lead>, leads);
        QFETCH(QList<Quote>, quotes);
        QFETCH(QStringList, findings);
        // Must exist before insights() reads the time, or the one-second rows would depend on how
        // fast the test runs.
        test::ManualClock clock;
        Workspace workspace;
        workspace.leads = leads;
        workspace.quotes = quotes;
        // Comparing the whole list checks the order of the findings and the absence of extra ones.
        QCOMPARE(workspace.insights(), findings);
    }

    void reply_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        // The two receipts in reply() add up to 9000 + 605 = 9605 cents, hence $96.05.
        const QString revenue = QStringLiteral(
            "Recorded revenue: $96.05. These are owner-recorded receipts, not inferred sales.");
        const QString findings = QStringLiteral("1 leads have no recorded contact.");
        // This question contains a revenue word, a follow-up word and an approved item. The answer
        // fixes the precedence: revenue, then findings, then items.
        QTest::newRow("revenue first") << QStringLiteral("Revenue and follow-ups for the oil change?") << revenue;
        // Topic words are looked for as plain substrings, without word boundaries.
        QTest::newRow("inside a longer word") << QStringLiteral("prerevenues") << revenue;
        QTest::newRow("follow before an item") << QStringLiteral("Follow up on the Oil change") << findings;
        QTest::newRow("insight") << QStringLiteral("INSIGHTS please") << findings;
        QTest::newRow("approved fixed item")
            << QStringLiteral("What does Oil change cost?")
            << QStringLiteral("Oil change: $85.00 before tax. Tax: 13.0%. Synthetic oil. Up to 5 litres.");
        // 825 basis points print as 8.25%, while 1300 print as 13.0%: at least one decimal is
        // shown, and a second when needed.
        QTest::newRow("item name lower-cased")
            << QStringLiteral("WIPER BLADES?")
            << QStringLiteral("Wiper blades: $25.99 before tax. Tax: 8.25%. Pair. Most cars.");
        // Lower-casing limited to ASCII would leave Ö unchanged and miss this item. A zero tax
        // rate is still printed.
        QTest::newRow("non-ASCII lower-casing") << QStringLiteral("ÖLWECHSEL bitte")
                                                << QStringLiteral("Ölwechsel: $1.00 before tax. Tax: 0.0%. Öl. Klein.");
        // A custom item gives no price, so its stored zero cents must not surface as an amount.
        QTest::newRow("custom item")
            << QStringLiteral("an engine rebuild")
            << QStringLiteral(
                   "Engine rebuild requires a custom quotation and an owner decision. Depends on the engine.");
        // The question names the wiper blades first, but the workspace's list order decides, not
        // the order of words.
        QTest::newRow("first match in list order")
            << QStringLiteral("wiper blades and an oil change")
            << QStringLiteral("Oil change: $85.00 before tax. Tax: 13.0%. Synthetic oil. Up to 5 litres.");
        QTest::newRow("unapproved item is never named") << QStringLiteral("tire rotation?") << helpText;
        // An approved item without a name is in every question, but it names nothing.
        QTest::newRow("nothing matches") << QStringLiteral("Hello") << helpText;
        QTest::newRow("empty question") << QString() << helpText;
    }
    void reply()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        Workspace workspace = shop();
        // Ann has neither a contact time nor a follow-up, which produces the single finding
        // expected by the follow-up and insight rows.
        workspace.leads.append(lead(QStringLiteral("Ann")));
        workspace.receipts = {Receipt(Uuid::create(), 9000, QStringLiteral("A")),
                              Receipt(Uuid::create(), 605, QStringLiteral("B"))};
        QCOMPARE(workspace.reply(question), answer);
    }

    void revenueEdges()
    {
        // A fresh workspace has no receipts and uses CAD, so the total is a plain zero with the
        // currency code and a no-break space.
        Workspace workspace;
        QCOMPARE(
            workspace.reply(QStringLiteral("revenue")),
            QStringLiteral("Recorded revenue: CAD\u00a00.00. These are owner-recorded receipts, not inferred sales."));
        // The largest qint64 plus one cent cannot be represented. The reply must say so in words
        // instead of showing a wrapped, negative total.
        const qint64 most = std::numeric_limits<qint64>::max();
        workspace.receipts = {Receipt(Uuid::create(), most, QString()), Receipt(Uuid::create(), 1, QString())};
        QCOMPARE(workspace.reply(QStringLiteral("revenue")),
                 QStringLiteral(
                     "Recorded revenue is too large to total. These are owner-recorded receipts, not inferred sales."));
    }

    void money_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("text");
        const QString us = QStringLiteral("en_US");
        QTest::newRow("own currency") << us << qint64(8500) << QStringLiteral("USD") << QStringLiteral("$85.00");
        QTest::newRow("grouping") << us << qint64(123456789) << QStringLiteral("USD")
                                  << QStringLiteral("$1,234,567.89");
        QTest::newRow("one cent") << us << qint64(1) << QStringLiteral("USD") << QStringLiteral("$0.01");
        QTest::newRow("negative") << us << qint64(-8500) << QStringLiteral("USD") << QStringLiteral("-$85.00");
        // Under en_US a dollar sign would suggest US dollars, so another currency appears by its
        // code, joined with a no-break space.
        QTest::newRow("other currency by its code")
            << us << qint64(8500) << QStringLiteral("CAD") << QStringLiteral("CAD\u00a085.00");
        QTest::newRow("negative other currency")
            << us << qint64(-8500) << QStringLiteral("CAD") << QStringLiteral("-CAD\u00a085.00");
        // The stored amount is in hundredths whatever the currency: 8500 is 85 units, and the
        // currency affects only the digits shown, none for JPY and three for KWD.
        QTest::newRow("no minor digits") << us << qint64(8500) << QStringLiteral("JPY")
                                         << QStringLiteral("JPY\u00a085");
        QTest::newRow("three minor digits")
            << us << qint64(8500) << QStringLiteral("KWD") << QStringLiteral("KWD\u00a085.000");
        QTest::newRow("no currency code") << us << qint64(8500) << QString() << QStringLiteral("85.00");
        // The locale decides the separators and which side the symbol or code stands on.
        QTest::newRow("symbol after the amount")
            << QStringLiteral("de_DE") << qint64(123456) << QStringLiteral("EUR") << QStringLiteral("1.234,56\u00a0€");
        QTest::newRow("code after the amount")
            << QStringLiteral("de_DE") << qint64(8500) << QStringLiteral("CAD") << QStringLiteral("85,00\u00a0CAD");
        // CAD is the locale's own currency here, so the same cents that read as a code under en_US
        // get the plain dollar sign.
        QTest::newRow("Canadian locale") << QStringLiteral("en_CA") << qint64(8500) << QStringLiteral("CAD")
                                         << QStringLiteral("$85.00");
    }
    void money()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, cents);
        QFETCH(QString, currency);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        // The qualification is required: inside this class the plain name would find the test slot
        // money() instead.
        const QString formatted = quorvane::money(cents, currency);
        // Put back before comparing, because a failing QCOMPARE returns at once and would leave
        // later tests running under this row's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(formatted, text);
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after it;
// without that its meta-object code would be missing.
QUORVANE_TEST_MAIN(WorkspaceRulesTest)
#include "tst_workspace_rules.moc"
