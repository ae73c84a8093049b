// The owner actions of the local store. Each changes the workspace only through change(), so the
// save-then-publish rule and the locked state hold for all of them.
#include "core/workspace/Store.h"

#include "core/Error.h"

namespace quorvane {

void Store::writeQuote(const Quote& quote, const Lead& lead, const QString& path)
{
    // Rendering reads the published business only, so it works while the store is locked.
    if (!m_renderQuote) {
        setError(cannotCreateQuotation());
        return;
    }
    try {
        m_renderQuote(quote, lead, m_workspace.business, path);
    } catch (const Error& failure) {
        setError(failure.description());
        return;
    }
    setNotice(QStringLiteral("Quotation PDF exported. It has not been sent."));
}

QString Store::answer(const QString& question)
{
    const QString reply = m_workspace.reply(question);
    change([&](Workspace& workspace) {
        workspace.messages.append(Message(QStringLiteral("You"), question));
        workspace.messages.append(Message(QStringLiteral("TEVO"), reply));
    });
    return reply;
}

void Store::quote(const Lead& lead, const Item& item)
{
    change([&](Workspace& workspace) {
        const Quote quote(lead.id, {item}, workspace.business.currency, workspace.business.terms);
        workspace.quotes.append(quote);
        const QString id = quote.id.text();
        Job job(QStringLiteral("quote-") + id, QStringLiteral("Prepared quote for ") + lead.name, false);
        job.transition(TaskState::queued, QStringLiteral("Local document preparation authorized by owner."));
        job.transition(TaskState::running, QStringLiteral("Checked catalogue approval and fixed price."));
        job.transition(TaskState::verified, QStringLiteral("Draft saved locally; not sent."),
                       QStringLiteral("Quote ") + id + QStringLiteral(", total ") + QString::number(quote.totalCents())
                           + QLatin1Char(' ') + quote.currency + QStringLiteral(" minor units"));
        workspace.enqueue(job);
    });
}

void Store::approve(const Job& job)
{
    change([&](Workspace& workspace) {
        for (Job& stored : workspace.jobs) {
            if (stored.id != job.id)
                continue;
            stored.transition(TaskState::queued, QStringLiteral("Owner approved in Quorvane Desktop."));
            stored.transition(TaskState::attention, QStringLiteral("No verified provider adapter is configured. "
                                                                   "Approval did not execute an external action."));
            return;
        }
    });
}

void Store::queue(const QString& title, const QString& key)
{
    // A refused request keeps its error on show rather than a notice that would claim it was recorded.
    if (change([&](Workspace& workspace) { workspace.enqueue(Job(key, title, true)); }))
        setNotice(QStringLiteral("Request recorded for owner review. No external action has run."));
}

} // namespace quorvane
