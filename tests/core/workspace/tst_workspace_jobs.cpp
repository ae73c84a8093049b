/*
 * Tests the life of a job: its first state, which moves between states it accepts, what each
 * accepted move records, and its JSON form. A table crosses the known states with each other and
 * takes the expected answer from a separate set of allowed moves; further rows cover the evidence
 * needed for the verified state. An accepted move changes the state and adds an audit line, while
 * a refused one throws a RuleError and leaves the job as it was.
 */
#include "core/Error.h"
#include "core/workspace/Job.h"
#include "support/TestMain.h"

#include <set>

using namespace quorvane;

// Makes the type known to Qt's meta-type system, so that addColumn and QFETCH can carry it. The
// macro specialises a Qt template and therefore stands at global scope.
Q_DECLARE_METATYPE(quorvane::TaskState)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// These sentences are compared in full, so a change to the wording of a rule has to be made here
// as well.
const QString transitionSentence = QStringLiteral(
    "Invalid task transition. Inspect the source before retrying uncertain work.");
const QString evidenceSentence = QStringLiteral("Verification evidence is required.");

// Which moves the owner's process allows, written out independently of the code under test.
const std::set<std::pair<TaskState, TaskState>> allowedMoves{
    {TaskState::approval, TaskState::queued},     {TaskState::approval, TaskState::rejected},
    {TaskState::queued, TaskState::running},      {TaskState::queued, TaskState::attention},
    {TaskState::running, TaskState::verified},    {TaskState::running, TaskState::attention},
    {TaskState::running, TaskState::uncertain},   {TaskState::attention, TaskState::approval},
    {TaskState::uncertain, TaskState::attention},
};

// Turns the outcome into text that can be compared: an empty string means that the body finished,
// otherwise it is the description of the RuleError. Other exceptions pass through and fail the
// test.
QString sentenceOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const RuleError& error) {
        return error.description();
    }
    return QString();
}

} // namespace

class WorkspaceJobsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newJob()
    {
        test::ManualClock clock;
        const Job job(QStringLiteral("quote-1"), QStringLiteral("Prepared quote"), true);
        QCOMPARE(job.state, TaskState::approval);
        QCOMPARE(job.evidence, std::nullopt);
        QVERIFY(job.external);
        QCOMPARE(job.audit.size(), 1);
        QCOMPARE(job.audit.at(0).comment, QStringLiteral("Created; no external action performed."));
        // The manual clock stands still, so the creation time and the time read here are exactly
        // equal.
        QCOMPARE(job.audit.at(0).date, Instant::now());
    }

    void transitions_data()
    {
        QTest::addColumn<TaskState>("from");
        QTest::addColumn<TaskState>("to");
        QTest::addColumn<std::optional<QString>>("evidence");
        QTest::addColumn<QString>("refusal"); // empty: the move is accepted
        // Crossing the list with itself also covers staying in place. Queued to queued is not in
        // the set, so it is expected to be refused, as are all moves out of verified and rejected.
        for (const TaskState from : allTaskStates) {
            for (const TaskState to : allTaskStates) {
                const bool allowed = allowedMoves.contains({from, to});
                // Every row of the cross table supplies usable evidence, so a refusal here can
                // come only from the move itself.
                QTest::addRow("%s → %s", qPrintable(rawValue(from)), qPrintable(rawValue(to)))
                    << from << to << std::optional<QString>(QStringLiteral("Quote 7, total 9605 CAD"))
                    << (allowed ? QString() : transitionSentence);
            }
        }
        const std::optional<QString> absent;
        QTest::newRow("verified without evidence")
            << TaskState::running << TaskState::verified << absent << evidenceSentence;
        QTest::newRow("verified with empty evidence")
            << TaskState::running << TaskState::verified << std::optional<QString>(QString()) << evidenceSentence;
        QTest::newRow("verified with blank evidence")
            << TaskState::running << TaskState::verified << std::optional<QString>(QStringLiteral(" \n\t \r\n"))
            << evidenceSentence;
        // The blank check does not trim what is stored: the spaces and the line break around
        // "proof" must survive.
        QTest::newRow("verified with evidence in spaces")
            << TaskState::running << TaskState::verified << std::optional<QString>(QStringLiteral("  proof \n"))
            << QString();
        // Both rules are broken here, and the expected sentence shows that the move is checked
        // before the evidence.
        QTest::newRow("table before evidence")
            << TaskState::approval << TaskState::verified << absent << transitionSentence;
        // Evidence is demanded just for the move to verified; elsewhere it may be absent or empty.
        QTest::newRow("other move without evidence")
            << TaskState::queued << TaskState::attention << absent << QString();
        QTest::newRow("other move with empty evidence")
            << TaskState::queued << TaskState::attention << std::optional<QString>(QString()) << QString();
    }
    void transitions()
    {
        QFETCH(TaskState, from);
        QFETCH(TaskState, to);
        QFETCH(std::optional<QString>, evidence);
        QFETCH(QString, refusal);
        test::ManualClock clock;
        Job job(QStringLiteral("k"), QStringLiteral("t"), false);
        // Setting the field directly reaches a start state without walking a legal path to it, and
        // adds no audit line.
        job.state = from;
        // The earlier text must not count as proof: running to verified without new evidence is
        // refused although the job already holds some.
        job.evidence = QStringLiteral("earlier evidence");
        // Without this step the new audit line would carry the creation time, and a move that
        // reused the old date would go unnoticed.
        clock.advance(std::chrono::milliseconds(1500));
        const Job before = job;

        QCOMPARE(sentenceOf([&] { job.transition(to, QStringLiteral("Owner approved."), evidence); }), refusal);
        if (!refusal.isEmpty()) {
            // A refusal must come before any change: state, evidence and audit are all as they
            // were.
            QVERIFY(job == before);
            return;
        }
        QCOMPARE(job.state, to);
        // Given evidence replaces the earlier one exactly as given; absent evidence keeps it.
        QCOMPARE(job.evidence, evidence ? OptionalText(evidence) : before.evidence);
        // The line written at creation plus one for this move.
        QCOMPARE(job.audit.size(), 2);
        QCOMPARE(job.audit.last().comment, QStringLiteral("Owner approved."));
        QCOMPARE(job.audit.last().date, Instant::now());
    }

    void pathBackFromUncertain()
    {
        Job job(QStringLiteral("k"), QStringLiteral("t"), true);
        // An uncertain job cannot go straight back to the queue. It passes through attention and
        // then needs approval again.
        for (const TaskState next :
             {TaskState::queued, TaskState::running, TaskState::uncertain, TaskState::attention, TaskState::approval})
            job.transition(next, QString());
        QCOMPARE(job.state, TaskState::approval);
        // Five moves and the creation line make six.
        QCOMPARE(job.audit.size(), 6);
        // An empty comment is accepted and still gets its audit line.
        QCOMPARE(job.audit.last().comment, QString());
        QCOMPARE(job.evidence, std::nullopt);
    }

    void stateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<TaskState>>("state");
        QTest::newRow("approval") << QStringLiteral("Waiting for approval") << std::optional(TaskState::approval);
        QTest::newRow("queued") << QStringLiteral("Queued") << std::optional(TaskState::queued);
        QTest::newRow("running") << QStringLiteral("Running") << std::optional(TaskState::running);
        QTest::newRow("verified") << QStringLiteral("Completed and verified") << std::optional(TaskState::verified);
        QTest::newRow("attention") << QStringLiteral("Needs attention") << std::optional(TaskState::attention);
        QTest::newRow("uncertain") << QStringLiteral("Failed or uncertain") << std::optional(TaskState::uncertain);
        QTest::newRow("rejected") << QStringLiteral("Rejected") << std::optional(TaskState::rejected);
        // Lookup is exact: a change of case, a trailing space or the enumerator's own name gives
        // no state.
        QTest::newRow("lower case") << QStringLiteral("queued") << std::optional<TaskState>();
        QTest::newRow("trailing space") << QStringLiteral("Queued ") << std::optional<TaskState>();
        QTest::newRow("case name") << QStringLiteral("approval") << std::optional<TaskState>();
    }
    void stateTexts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<TaskState>, state);
        QCOMPARE(taskState(text), state);
        if (state) {
            QCOMPARE(rawValue(*state), text);
            QCOMPARE(json::encode(*state), QByteArray("\"") + text.toUtf8() + "\"");
        } else {
            // The plain lookup answers with an empty optional, but the JSON reader throws on the
            // same text.
            QVERIFY_THROWS_EXCEPTION(json::DecodeError, json::decode<TaskState>("\"" + text.toUtf8() + "\""));
        }
    }

    void jobTextForm()
    {
        Job job(QStringLiteral("quote-7"), QStringLiteral("Prepared quote"), false);
        QByteArray text = json::encode(job);
        // Absent evidence is left out of the text altogether and not written as null.
        QVERIFY(!text.contains("evidence"));
        QVERIFY(text.contains(R"("state":"Waiting for approval","external":false,"audit":[{"date":)"));
        QVERIFY(json::decode<Job>(text) == job);

        // This move does not need evidence, yet what is given is kept. The slash in it shows the
        // escaping in the written text.
        job.transition(TaskState::queued, QStringLiteral("ok"), QStringLiteral("a/b"));
        text = json::encode(job);
        QVERIFY(text.endsWith(R"("evidence":"a\/b"})"));
        QVERIFY(json::decode<Job>(text) == job);
    }
};

QUORVANE_TEST_MAIN(WorkspaceJobsTest)
#include "tst_workspace_jobs.moc"
