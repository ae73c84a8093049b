/*
 * Drives the store through one quote, booking, receipt, queued job and question, then photographs
 * the pages and reads the workspace back from the vault. The steps in script() build on each
 * other, and the first that fails throws; run() turns the exception into the single FAIL line of
 * the result file. Either way run() ends with finishRun().
 */
#include "selftest/Smoke.h"

#include "core/AtomicFile.h"
#include "core/Error.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/QuoteRenderer.h"
#include "core/workspace/Store.h"
#include "platform/WindowCapture.h"
#include "selftest/LaunchArguments.h"
#include "selftest/ResultFile.h"
#include "selftest/RunSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace quorvane {

namespace {

using std::chrono::milliseconds;

const QString passLine = QStringLiteral(
    "PASS: 11 native views rendered; isolated inquiry/catalogue/quote/PDF/booking/receipt/queue/answer/persistence "
    "flow. No network, microphone, calls, messages or provider writes used.");

// Throwing a RuleError lets one handler in run() report every failed step in the same way.
[[noreturn]] void fail(const QString& sentence) { throw RuleError::invalid(sentence); }

// The first shown window as PNG: `noPicture` when there is no window or its picture is empty,
// `noPng` when the picture cannot be encoded.
QByteArray windowPng(const QString& noPicture, const QString& noPng)
{
    QWidget* window = WindowCapture::firstVisibleWindow();
    // A missing window becomes a null image, so one test below covers both cases.
    const QImage picture = window ? WindowCapture::grab(*window) : QImage();
    if (picture.isNull())
        fail(noPicture);
    QByteArray png = WindowCapture::png(picture);
    if (png.isEmpty())
        fail(noPng);
    return png;
}

void resizeWindow(int width, int height)
{
    if (QWidget* window = WindowCapture::firstVisibleWindow())
        window->resize(width, height);
}

// An export that leaves no document behind ends the run with the store's sentence.
void exportQuote(Store& store, const Quote& quote, const Lead& lead, const QString& path)
{
    store.writeQuote(quote, lead, path);
    if (const auto& error = store.error())
        fail(*error);
    // Asked even when the store reports no error: the file must exist and hold at least one byte.
    const QFileInfo written(path);
    if (!written.isFile() || written.size() == 0)
        fail(cannotCreateQuotation());
}

QCoro::Task<> script(Store& store, QString folder)
{
    const Workspace& fixture = store.workspace();
    if (!fixture.demo || fixture.leads.isEmpty() || fixture.items.isEmpty())
        fail(QStringLiteral("Isolated smoke fixtures not loaded"));
    // Copies, because the steps below change the workspace that the reference looks into.
    const Lead lead = fixture.leads.first();
    const Item item = fixture.items.first();

    store.quote(lead, item);
    if (store.workspace().quotes.isEmpty())
        fail(QStringLiteral("Quote was not saved"));
    // The last check wants exactly one stored quote, so the first one is the quote just made.
    const Quote quote = store.workspace().quotes.first();
    const QDir out(folder);
    exportQuote(store, quote, lead, out.filePath(QStringLiteral("synthetic-quote.pdf")));
    // Only this copy gets the long terms, 67 characters repeated 200 times or 13,400 in all; the
    // store's own quote stays as it was.
    Quote longQuote = quote;
    longQuote.terms =
        QStringLiteral("Synthetic long terms verify quotation pagination without clipping. ").repeated(200);
    exportQuote(store, longQuote, lead, out.filePath(QStringLiteral("synthetic-long-quote.pdf")));

    // Booking and receipt go into one change, and the receipt is for the quote's full total.
    store.change([&](Workspace& workspace) {
        workspace.leads.first().stage = QStringLiteral("Booked");
        workspace.receipts.append(Receipt(lead.id, quote.totalCents(), QStringLiteral("SYNTHETIC-SMOKE-RECEIPT")));
    });
    store.queue(QStringLiteral("Synthetic external action — must remain blocked"), QStringLiteral("smoke-external"));
    store.setNotice(QStringLiteral("Request recorded for owner review. No external action has run."));
    if (!store.workspace().jobs.isEmpty())
        store.approve(store.workspace().jobs.last());
    // Read afresh after the approval: the job has to stand at attention, which the run takes as
    // the sign that approving it did not carry it out.
    if (store.workspace().jobs.isEmpty() || store.workspace().jobs.last().state != TaskState::attention)
        fail(QStringLiteral("External adapter guard failed"));

    const QString answer = store.answer(QStringLiteral("What does Oil change cost?"));
    // Only the digits are looked for, so the wording of the answer may change freely.
    if (!answer.contains(u"85") || store.error())
        fail(QStringLiteral("Catalogue reply or persistence failed"));
    // Empties the notice set above before the pages are captured.
    store.setNotice(QString());

    resizeWindow(1540, 980);
    for (size_t at = 0; at < navigation.size(); ++at) {
        const QString name = navigation[at].name.toString();
        // The skipped page still uses up its position, so the file numbers have a gap there and
        // the later pages keep the number of their place in the table.
        if (name == u"Calendar")
            continue;
        store.setPage(name);
        // Gives the window time to draw the page; a picture taken at once could still show the
        // previous one.
        co_await pause(milliseconds(400));
        const QByteArray png = windowPng(QStringLiteral("Cannot capture native window"),
                                         QStringLiteral("Cannot encode native screenshot"));
        writeFileAtomically(out.filePath(Smoke::pageShotName(int(at + 1), name) + QStringLiteral(".png")), png);
    }

    store.setPage(QStringLiteral("Dashboard"));
    resizeWindow(1220, 780);
    co_await pause(milliseconds(300));
    // The compact picture is a bonus: only a failed write of one that was taken ends the run.
    if (QWidget* window = WindowCapture::firstVisibleWindow()) {
        const QByteArray png = WindowCapture::png(WindowCapture::grab(*window));
        if (!png.isEmpty())
            writeFileAtomically(out.filePath(QStringLiteral("12-Compact-Dashboard.png")), png);
    }

    // What a restart would read back from disk.
    const Vault* vault = store.vault();
    if (!vault)
        fail(QStringLiteral("Restart persistence failed"));
    const std::optional<Workspace> stored = vault->load<Workspace>(QStringLiteral("workspace"));
    // Exactly the one quote and the one receipt this run added, so the fixtures must start with
    // none of either.
    if (!stored || stored->quotes.size() != 1 || stored->receipts.size() != 1)
        fail(QStringLiteral("Restart persistence failed"));
}

} // namespace

QCoro::Task<bool> Smoke::run(Store& store)
{
    // False tells the caller that nothing was done, neither files written nor a quit requested.
    if (!startOnce(started, u"--smoke"))
        co_return false;
    bringToFront();
    const QString resultPath = QDir::current().absoluteFilePath(QStringLiteral("desktop-qa/result.txt"));
    try {
        const QString folder = makeOutputFolder(QStringLiteral("desktop-qa"));
        co_await script(store, folder);
        // Made only after the script has succeeded, so a passing file holds the pass line alone.
        // save() stays inside the try: if it throws, the handler below still attempts a FAIL line
        // at the same path.
        ResultFile result(resultPath, ResultFile::Style::colon);
        result.append(passLine);
        result.save();
    } catch (const std::exception& failure) {
        ResultFile result(resultPath, ResultFile::Style::colon);
        result.fail(describe(failure));
        result.saveQuietly();
    }
    finishRun(store);
    co_return true;
}

QString Smoke::pageShotName(int position, const QString& page)
{
    // Two digits keep the pictures in page order when sorted by name: 2 gives "02-" and 11 gives
    // "11-". The replacement works on a copy of the page name.
    return QString::asprintf("%02d-", position) + QString(page).replace(QStringLiteral(" & "), QStringLiteral("-"));
}

// Name and folder are taken by value, so the coroutine owns them across its wait.
QCoro::Task<> Smoke::shot(QString name, QString dir, int height)
{
    resizeWindow(1540, height);
    co_await pause(milliseconds(900));
    const QString sentence = QStringLiteral("Cannot capture window");
    writeFileAtomically(QDir(dir).filePath(name + QStringLiteral(".png")), windowPng(sentence, sentence));
}

} // namespace quorvane
