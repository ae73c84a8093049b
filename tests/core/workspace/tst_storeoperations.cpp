/*
 * Drives Store through its operations and compares, as each case needs, the workspace in memory,
 * the copy on disk and the notice or error on show. Most cases start from a working store with
 * demonstration data in a fresh folder. The locked cases plant a key of the wrong size first,
 * which gives a store that still answers and exports but saves nothing. What was saved is read
 * back through a second Vault, so a change made only in memory cannot pass for a saved one. The
 * temporary folder has to be redirected before the first store is built.
 */
#include "core/Vault.h"
#include "core/pdf/QuotePDF.h"
#include "core/workspace/Store.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace quorvane;

namespace {

// Compared as a whole with what Store shows, so a change of wording there has to be made here as
// well.
const QString lockedSentence = QStringLiteral("Storage is locked; no changes were saved.");
const QString queuedNotice = QStringLiteral("Request recorded for owner review. No external action has run.");

// The workspace as it is on disk.
Workspace stored(const Store& store)
{
    // Opens a second vault on the store's folder and so reads the file, not the store's memory.
    // value() throws when there is no workspace record, so a save that never happened cannot go
    // unnoticed.
    return Vault(store.vault()->root()).load<Workspace>(QStringLiteral("workspace")).value();
}

// Keeps the order of the audit trail, so a comparison checks the sequence of the steps as well as
// their wording.
QStringList commentsOf(const Job& job)
{
    QStringList comments;
    for (const Audit& line : job.audit)
        comments.append(line.comment);
    return comments;
}

} // namespace

class StoreOperationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_temp;
    // Receives the exported PDFs. It is created with the test object, before initTestCase changes
    // TMPDIR, and so does not lie inside m_temp.
    QTemporaryDir m_files;

    // A self-test store: a fresh folder of its own with the demonstration workspace.
    static std::unique_ptr<Store> openStore()
    {
        auto store = std::make_unique<Store>(QStringList{QStringLiteral("--smoke")});
        // The store gets its PDF renderer from outside. Without this call writeQuote fails, as
        // writeQuoteWithoutRendererFails shows.
        store->setQuoteRenderer(QuotePDF::renderer());
        return store;
    }

    // A store whose folder holds a key of the wrong size.
    static std::unique_ptr<Store> lockedStore()
    {
        // This has to be the folder that Store picks when it is started without arguments. The key
        // must be there before the constructor runs, because the store is expected to be locked as
        // soon as it is built.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                               + QStringLiteral("/QuorvaneDesktop");
        QDir().mkpath(folder);
        QFile key(QDir(folder).filePath(QStringLiteral("local.key")));
        // A key needs 32 bytes, so 16 make the vault refuse to open. A short write also counts as
        // a failed setup.
        if (!key.open(QIODevice::WriteOnly | QIODevice::Truncate) || key.write(QByteArray(16, 'k')) != 16)
            return nullptr;
        key.close();
        auto store = std::make_unique<Store>(QStringList{});
        store->setQuoteRenderer(QuotePDF::renderer());
        // Null tells the test that the store opened after all, and its QVERIFY then stops before
        // any operation runs. The explicit move is required because a conditional expression does
        // not move a local by itself, as a plain return would.
        return store->locked() ? std::move(store) : nullptr;
    }

private Q_SLOTS:
    // Qt Test calls a slot of this name once before the tests, so TMPDIR is set before the first
    // store looks for a temporary folder.
    void initTestCase()
    {
        // Self-test folders go to the temporary folder; keep them inside one that is removed afterwards.
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    }

    // An export leaves the workspace alone and reports through one channel only: success sets the
    // notice and keeps an earlier error, failure sets the error and keeps an earlier notice.
    void writeQuoteExports()
    {
        auto store = openStore();
        const Workspace before = store->workspace();
        const Quote quote(before.leads.first().id, before.items, QStringLiteral("CAD"), QString());
        store->setError(QStringLiteral("Earlier failure."));
        const QString path = m_files.filePath(QStringLiteral("export.pdf"));
        store->writeQuote(quote, before.leads.first(), path);
        QCOMPARE(store->notice(), QStringLiteral("Quotation PDF exported. It has not been sent."));
        QCOMPARE(store->error(), std::optional<QString>(QStringLiteral("Earlier failure.")));
        QVERIFY(store->workspace() == before);

        QPdfDocument document;
        QCOMPARE(document.load(path), QPdfDocument::Error::None);
        // Text taken from a PDF can contain line breaks and extra spaces. simplified turns each
        // run of whitespace into one space, so the phrase is found even if it wraps.
        QVERIFY(document.getAllText(0).text().simplified().contains(QStringLiteral("DEMONSTRATION · Northstar Auto")));

        store->setNotice(QStringLiteral("Kept."));
        // The parent folder does not exist, so the file cannot be created; the folder must not be
        // created on the way either.
        const QString missing = m_files.filePath(QStringLiteral("missing/export.pdf"));
        store->writeQuote(quote, before.leads.first(), missing);
        QVERIFY(store->error() && !store->error()->isEmpty());
        // The error from before the first export is still set at this point, so a check for any
        // error at all would prove nothing.
        QVERIFY(store->error() != std::optional<QString>(QStringLiteral("Earlier failure.")));
        QCOMPARE(store->notice(), QStringLiteral("Kept."));
        QVERIFY(!QFile::exists(missing));
    }

    // Exporting needs no storage: quote and lead are passed in and the PDF goes to the given path,
    // so a locked store can still do it.
    void writeQuoteWorksWhileLocked()
    {
        auto store = lockedStore();
        QVERIFY(store);
        const Lead lead(QStringLiteral("Jordan Avery"), QString(), QString(), QString(), QString(), QString());
        const Quote quote(lead.id, {Item(QStringLiteral("Oil change"), QString(), 8500, 1300, QString(), false, true)},
                          QStringLiteral("CAD"), QString());
        const QString path = m_files.filePath(QStringLiteral("locked.pdf"));
        store->writeQuote(quote, lead, path);
        QCOMPARE(store->notice(), QStringLiteral("Quotation PDF exported. It has not been sent."));
        QVERIFY(QFile::exists(path));
    }

    // The store is built without openStore, so no renderer is set. The failure must appear as an
    // error, with the notice kept and no file created.
    void writeQuoteWithoutRendererFails()
    {
        auto store = std::make_unique<Store>(QStringList{QStringLiteral("--smoke")});
        const Workspace before = store->workspace();
        const Quote quote(before.leads.first().id, before.items, QStringLiteral("CAD"), QString());
        store->setNotice(QStringLiteral("Kept."));
        const QString path = m_files.filePath(QStringLiteral("unrendered.pdf"));
        store->writeQuote(quote, before.leads.first(), path);
        QCOMPARE(store->error(), std::optional<QString>(QStringLiteral("Cannot create quotation PDF.")));
        QCOMPARE(store->notice(), QStringLiteral("Kept."));
        QVERIFY(!QFile::exists(path));
    }

    void answerKeepsBothLines()
    {
        auto store = openStore();
        const QString question = QStringLiteral("What does Oil change cost?");
        // reply only works out the text. The workspace holds two messages after answer, not four,
        // so asking here records nothing.
        const QString expected = store->workspace().reply(question);
        QCOMPARE(store->answer(question), expected);
        const QList<Message> messages = store->workspace().messages;
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].role, QStringLiteral("You"));
        QCOMPARE(messages[0].text, question);
        QCOMPARE(messages[1].role, QStringLiteral("TEVO"));
        QCOMPARE(messages[1].text, expected);
        QVERIFY(messages[0].id != messages[1].id);
        QVERIFY(stored(*store) == store->workspace());
    }

    // The question still gets its reply, but neither line is kept in memory, since it could not be
    // saved. The error tells the user why.
    void answerWhileLockedStillReplies()
    {
        auto store = lockedStore();
        QVERIFY(store);
        const QString question = QStringLiteral("Any follow-ups?");
        QCOMPARE(store->answer(question), store->workspace().reply(question));
        QVERIFY(store->workspace().messages.isEmpty());
        QCOMPARE(store->error(), std::optional<QString>(lockedSentence));
    }

    // One call adds a draft quote and a job describing how it was prepared, and saves both. The
    // job is not external and ends as verified, whereas a queued request is external and waits for
    // approval.
    void quotePreparesAVerifiedJob()
    {
        auto store = openStore();
        const Lead lead = store->workspace().leads.first();
        const Item item = store->workspace().items.first(); // approved, 8500 cents at 1300 basis points
        store->quote(lead, item);
        QVERIFY(!store->error());
        const Workspace& w = store->workspace();
        QCOMPARE(w.quotes.size(), 1);
        const Quote& quote = w.quotes.first();
        QCOMPARE(quote.status, QStringLiteral("draft"));
        QCOMPARE(quote.leadID, lead.id);
        QCOMPARE(quote.items, QList<Item>{item});
        QCOMPARE(quote.currency, w.business.currency);
        QCOMPARE(quote.terms, w.business.terms);
        QCOMPARE(w.jobs.size(), 1);
        const Job& job = w.jobs.first();
        QCOMPARE(job.key, QStringLiteral("quote-") + quote.id.text());
        QCOMPARE(job.title, QStringLiteral("Prepared quote for ") + lead.name);
        QVERIFY(!job.external);
        QCOMPARE(job.state, TaskState::verified);
        // The tax is 8500 * 1300 / 10000 = 1105 cents, which brings the total to 8500 + 1105 =
        // 9605.
        QCOMPARE(job.evidence, std::optional<QString>(QStringLiteral("Quote ") + quote.id.text()
                                                      + QStringLiteral(", total 9605 CAD minor units")));
        // One line from the creation and three from the steps that follow, in this order. A
        // skipped or repeated step would change the list.
        QCOMPARE(commentsOf(job), (QStringList{QStringLiteral("Created; no external action performed."),
                                               QStringLiteral("Local document preparation authorized by owner."),
                                               QStringLiteral("Checked catalogue approval and fixed price."),
                                               QStringLiteral("Draft saved locally; not sent.")}));
        QVERIFY(stored(*store) == w);
    }

    // Only the copy passed in loses its approval; the entry in the catalogue keeps it. That is
    // enough for a refusal, and neither memory nor disk may change.
    void quoteRefusesAnUnapprovedItem()
    {
        auto store = openStore();
        const Workspace before = store->workspace();
        Item item = before.items.first();
        item.approved = false;
        store->quote(before.leads.first(), item);
        QCOMPARE(store->error(), std::optional<QString>(QStringLiteral(
                                     "Quote needs approved, fixed catalogue prices. Send exceptions to the owner.")));
        QVERIFY(store->workspace() == before);
        // This holds without any earlier save in the test, so opening the store has already put
        // the workspace on disk.
        QVERIFY(stored(*store) == before);
    }

    // Approving moves a queued job to the attention state and adds two audit lines. Evidence stays
    // empty because nothing was carried out.
    void approveRecordsTheDecisionOnly()
    {
        auto store = openStore();
        store->queue(QStringLiteral("Send reminder texts"), QStringLiteral("reminders-march"));
        // A copy, because approve changes the job in the workspace and a reference would show the
        // new state.
        const Job waiting = store->workspace().jobs.first();
        store->approve(waiting);
        QVERIFY(!store->error());
        const Job approved = store->workspace().jobs.first();
        QCOMPARE(approved.state, TaskState::attention);
        QCOMPARE(approved.evidence, std::nullopt);
        // The first line stems from the creation of the job, so it is skipped to leave what the
        // approval added.
        QCOMPARE(commentsOf(approved).sliced(1),
                 (QStringList{
                     QStringLiteral("Owner approved in Quorvane Desktop."),
                     QStringLiteral(
                         "No verified provider adapter is configured. Approval did not execute an external action.")}));
        QVERIFY(stored(*store) == store->workspace());

        // From "Needs attention" the approval moves are refused and nothing is saved.
        const Workspace before = store->workspace();
        store->approve(approved);
        QCOMPARE(store->error(), std::optional<QString>(QStringLiteral(
                                     "Invalid task transition. Inspect the source before retrying uncertain work.")));
        QVERIFY(store->workspace() == before);
        QVERIFY(stored(*store) == before);
    }

    void approveOfAnUnknownJobSavesUnchanged()
    {
        auto store = openStore();
        // With the file gone, finding it again afterwards proves that approve saved, which could
        // not be seen otherwise because the workspace itself does not change.
        QFile::remove(QDir(store->vault()->root()).filePath(QStringLiteral("workspace.sealed")));
        const Workspace before = store->workspace();
        store->approve(Job(QStringLiteral("elsewhere"), QStringLiteral("Not in this workspace"), true));
        QVERIFY(!store->error());
        QVERIFY(store->workspace() == before);
        QVERIFY(stored(*store) == before);
    }

    // A queued request becomes an external job waiting for approval. Its key identifies the action
    // and can be recorded only once.
    void queueRecordsOnce()
    {
        auto store = openStore();
        store->queue(QStringLiteral("Call the parts supplier"), QStringLiteral("supplier-call"));
        QCOMPARE(store->notice(), queuedNotice);
        QVERIFY(!store->error());
        const Job job = store->workspace().jobs.first();
        QCOMPARE(job.key, QStringLiteral("supplier-call"));
        QCOMPARE(job.title, QStringLiteral("Call the parts supplier"));
        QVERIFY(job.external);
        QCOMPARE(job.state, TaskState::approval);

        // A refused second request leaves its error on show, with no notice claiming it was recorded.
        store->setNotice(QString());
        // The title differs but the key is the same, and the key decides, so no second job is
        // added.
        store->queue(QStringLiteral("Call again"), QStringLiteral("supplier-call"));
        QCOMPARE(store->error(), std::optional<QString>(QStringLiteral("This action is already recorded in Queue.")));
        QVERIFY(store->notice().isEmpty());
        QCOMPARE(store->workspace().jobs.size(), 1);
    }

    // A request that cannot be saved is not kept in memory either; otherwise the queue would show
    // a job that is lost at the next start. The empty notice makes sure that nothing claims it was
    // recorded.
    void queueWhileLockedShowsTheLock()
    {
        auto store = lockedStore();
        QVERIFY(store);
        store->queue(QStringLiteral("Call the parts supplier"), QStringLiteral("supplier-call"));
        QCOMPARE(store->error(), std::optional<QString>(lockedSentence));
        QVERIFY(store->notice().isEmpty());
        QVERIFY(store->workspace().jobs.isEmpty());
    }
};

QUORVANE_TEST_MAIN(StoreOperationsTest)
#include "tst_storeoperations.moc"
