#include "hub/LiveHub.h"
#include "hub/LiveHubWork.h"

#include "account/OffMainThread.h"
#include "hub/ProspectEngine.h"

#include <QCoreApplication>
#include <QCoroTimer>

#include <chrono>
#include <coroutine>

namespace quorvane {

namespace {

// Resumes the awaiting task as a call posted now, after those posted before it. Work resumed from a
// timer is followed at once by the paint it asks for; resumed as a posted call, it leaves the window's
// timers a turn between the two.
struct Queued {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> task) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [task] { task.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

} // namespace

LiveHub::Derivation LiveHub::derive(const Work& work)
{
    Derivation done;
    done.crm = work.crm;
    if (!work.known && !work.announced) {
        if (work.scoring)
            done.scoring = score(*work.scoring, work.now);
        return done;
    }
    // The work whose results are dropped once used (the announcements, the feed's events) comes before
    // the work whose results stay: what the first frees is then taken up by the second, where texts
    // that stay made among texts that go would keep the pages of those from going back to the system.
    Derived derived = Derived::named(work.crm, work.previous.get());
    if (work.announced) {
        done.plan = planAnnouncements(announceItems(work.crm, derived.callers, work.now), *work.announced, work.now,
                                      work.loaded);
    }
    if (work.known) {
        done.feed = deriveFeed(work.crm, derived.callers, *work.known, work.now);
        derived.unify(work.now, work.previous.get());
        done.derived = std::make_shared<const Derived>(std::move(derived));
    }
    if (work.scoring)
        done.scoring = score(*work.scoring, work.now);
    return done;
}

LiveHub::Scoring LiveHub::score(const ScoringInput& input, Instant now)
{
    Scoring scoring;
    scoring.prospects = ProspectEngine::prospects(input.customers, input.details, input.contacts, input.rules, now);
    scoring.unchanged = scoring.prospects == input.before;
    scoring.before = input.before;
    return scoring;
}

LiveHub::Stamp LiveHub::stamp(bool feed, bool pass, bool scoring)
{
    return {m_activation, feed ? ++m_feedGeneration : m_feedGeneration, pass ? ++m_passGeneration : m_passGeneration,
            scoring ? ++m_scoreGeneration : m_scoreGeneration};
}

LiveHub::ScoringInput LiveHub::scoringInput(const ClientData& crm) const
{
    return {crm.shopCustomers, m_details, m_contacts, m_rules, m_prospects};
}

QCoro::Task<> LiveHub::rebuild(CRM& client)
{
    Work work{.crm = ClientData::of(client), .now = Instant::now(), .known = m_known, .previous = m_derived};
    const bool pass = passHolds(work.crm);
    if (pass) {
        work.scoring = scoringInput(work.crm);
        work.announced = m_announced;
        work.loaded = loadedKinds(work.crm);
    }
    const Stamp started = stamp(true, pass, pass);
    return follow(this, &client, std::move(work), started);
}

QCoro::Task<> LiveHub::rebuild(ClientData crm)
{
    Work work{.crm = std::move(crm), .now = Instant::now(), .known = m_known, .previous = m_derived};
    const Stamp started = stamp(true, false, false);
    return follow(this, nullptr, std::move(work), started);
}

QCoro::Task<> LiveHub::autoRun(CRM& client)
{
    Work work{.crm = ClientData::of(client), .now = Instant::now()};
    if (!passHolds(work.crm))
        return follow(nullptr, nullptr, {}, {});
    work.scoring = scoringInput(work.crm);
    work.announced = m_announced;
    work.loaded = loadedKinds(work.crm);
    const Stamp started = stamp(false, true, true);
    return follow(this, &client, std::move(work), started);
}

QCoro::Task<> LiveHub::recomputeProspects(ClientData crm)
{
    Work work{.crm = ClientData(), .now = Instant::now(), .scoring = scoringInput(crm)};
    const Stamp started = stamp(false, false, true);
    return follow(this, nullptr, std::move(work), started);
}

QCoro::Task<> LiveHub::follow(QPointer<LiveHub> hub, QPointer<CRM> client, Work work, Stamp started)
{
    if (!hub)
        co_return;
    const Instant now = work.now;
    const bool pass = work.announced.has_value();
    // The task is made outside the co_await expression (see runAway()).
    auto deriving = runAway([work = std::move(work)] { return derive(work); });
    Derivation done = co_await std::move(deriving);
    if (hub && hub->m_activation == started.activation && done.feed && started.feed == hub->m_feedGeneration) {
        hub->applyFeed(*done.feed, done.derived);
        // The pages redraw from the new lists and the window paints them, then a frame later the pass
        // writes to the chat: at a large shop each is most of a frame, together more than one. What
        // stood is asked again after the wait.
        if (done.scoring || pass) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(16));
            co_await Queued{};
        }
    }
    if (hub && hub->m_activation == started.activation) {
        if (done.scoring && started.scoring == hub->m_scoreGeneration)
            hub->applyScoring(*done.scoring);
        // The pass runs only while the client still stands as it did when the pass began.
        if (pass && done.plan && started.pass == hub->m_passGeneration && client
            && hub->passHolds(ClientData::of(*client)))
            hub->runPass(*client, done.crm, now, *done.plan);
    }
    // What was not applied, and what the applied parts replaced, is freed away from here. The pages and
    // the window go on following the new state for some frames, on workers too, and free what they
    // replaced: the free pages go back to the system once no derivation has ended for 300 ms (a trim at
    // once left some megabytes behind).
    releaseAway(std::make_shared<Derivation>(std::move(done)));
    if (hub)
        hub->m_quiet.start();
}

void LiveHub::applyScoring(Scoring& scoring)
{
    // Scored against what is shown and found equal: nothing changes, and nothing is announced.
    const bool shown = m_prospects.isSharedWith(scoring.before) || (m_prospects.isEmpty() && scoring.before.isEmpty());
    const bool changed = !scoring.unchanged || !shown;
    // The prospects hold the shop customers they were scored from: an equal list scored from another
    // list replaces the shown one too, which would otherwise keep a list the client has replaced alive
    // beside the new one. Equal lists from the same customers point at the same records.
    const auto first = [](const Prospects& prospects) {
        return prospects.isEmpty() ? nullptr : prospects.first().customer.get();
    };
    if (!changed && first(m_prospects) == first(scoring.prospects))
        return;
    // The list replaced stays with the scoring, to be freed with it.
    std::swap(m_prospects, scoring.prospects);
    if (changed)
        Q_EMIT prospectsChanged();
}

} // namespace quorvane
