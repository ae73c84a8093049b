/*
 * Loads the call list and then the customers, fetches the detail and transcript of one opened
 * call, and plays its recording. Each of these coroutines takes a ticket before its first wait and
 * checks it after every answer, before touching the model, so a late answer changes nothing even
 * if the model is gone. A load is checked against the generation token alone, an open or a play
 * against the selection token too. Setters signal at once, so the order of assignments is the
 * order listeners see. Customers are indexed by id to put names and numbers to calls.
 */
#include "testwindow/CallsModel.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/CRMError.h"
#include "testwindow/SampleCallsService.h"

#include <algorithm>
#include <utility>

namespace quorvane {

namespace {

// Null for any other exception type, so callers test the result before reading kind or status.
const CRMError* crmError(const std::exception& error) { return dynamic_cast<const CRMError*>(&error); }

// What a failed call list leaves the page showing.
CallsAvailability afterFailedCalls(const std::exception& error)
{
    // Missing interface first, then a refused sign-in, then everything else with its own sentence:
    // a server error with status 404 counts as not deployed, one with 500 as failed.
    if (CallsModel::is404(error))
        return CallsAvailability::notDeployed();
    if (const CRMError* crm = crmError(error); crm && crm->kind() == CRMError::Kind::unauthorized)
        return CallsAvailability::signedOut();
    return CallsAvailability::failed(sentenceOf(error));
}

} // namespace

CallsModel::CallsModel(PlayerFactory makePlayer, QObject* parent)
    : QObject(parent)
    , m_makePlayer(std::move(makePlayer))
{
}

// Only records the switch. What is loaded stays until load() runs, so sampleMode and isSample may
// differ meanwhile.
void CallsModel::setSampleMode(bool value) { publish(m_sampleMode, value, &CallsModel::sampleModeChanged); }

void CallsModel::setDirection(CallDirection value) { publish(m_direction, value, &CallsModel::directionChanged); }

QCoro::Task<> CallsModel::load(std::shared_ptr<CallsReadService> service, bool signedIn, bool sample)
{
    // Has to come before the ticket is taken: it renews both tokens, which disowns an earlier
    // load, and a ticket from before it would never hold.
    reset();
    setIsSample(sample);
    // The state stays signed out, as reset left it.
    if (!signedIn && !sample)
        co_return;
    const Ticket ticket = this->ticket();
    // SAMPLE never reaches the server, whichever service the page passed.
    const std::shared_ptr<CallsReadService> used = sample ? std::make_shared<SampleCallsService>() : std::move(service);
    // Kept for open and playSelectedRecording; the local copy keeps the service alive through this
    // load even if a reset drops the member.
    m_service = used;
    setState(CallsAvailability::loading());

    QList<CRMCall> calls;
    try {
        calls = co_await used->calls();
    } catch (const std::exception& error) {
        if (ticket.loadHolds())
            setState(afterFailedCalls(error));
        co_return;
    }
    if (!ticket.loadHolds())
        co_return;
    // From here a call can be opened, though the state remains loading until the customers have
    // been answered.
    setRecords(std::move(calls));

    // After the calls, never beside them; without customers every caller shows as unlinked.
    QList<CRMCustomer> customers;
    // Noted in the handler and acted on later, so that one ticket check covers both success and
    // failure.
    bool customersFailed = false;
    try {
        customers = co_await used->customers();
    } catch (const std::exception&) {
        customersFailed = true;
    }
    // Opening a call meanwhile renews only the selection token, so it does not cut the load short.
    if (!ticket.loadHolds())
        co_return;
    if (customersFailed)
        setLookupIssue(QStringLiteral("Customer lookup unavailable. Unlinked names and numbers are not guessed."));
    else
        setCustomers(std::move(customers));
    // Reached with or without customers: a failed lookup costs the names, not the call list.
    setState(CallsAvailability::ready());
}

void CallsModel::reset()
{
    // Tokens first, so that no pending answer is still valid while the setters below emit. The
    // SAMPLE switch and the chosen tab are left alone.
    m_generation = Uuid::create();
    m_selection = Uuid::create();
    stopAudio();
    m_service.reset();
    setRecords({});
    setCustomers({});
    setSelected({});
    setDetail({});
    setDetailIssue({});
    setLookupIssue({});
    setAudioIssue({});
    setDetailBusy(false);
    setIsSample(false);
    setState(CallsAvailability::signedOut());
}

QCoro::Task<> CallsModel::open(CRMCall call)
{
    // Copied because the call itself is moved into the selection before the id is last used.
    const QString id = call.id;
    const bool loaded = std::any_of(m_records.cbegin(), m_records.cend(),
                                    [&](const CRMCall& record) { return record.id == id; });
    // A call from an earlier list or with a malformed id is ignored, and the current selection
    // stays as it is.
    if (!loaded || !Uuid::isValid(id) || !m_service)
        co_return;
    // Disowns the previous open and any recording fetch of the previous call, while a running load
    // goes on.
    m_selection = Uuid::create();
    const Ticket ticket = this->ticket();
    const std::shared_ptr<CallsReadService> service = m_service;
    // Also clears the busy flag of a recording fetch just disowned, which will no longer clear it
    // itself.
    stopAudio();
    setSelected(std::move(call));
    setDetail({});
    setDetailIssue({});
    setAudioIssue({});
    setDetailBusy(true);

    CRMCallDetail detail;
    try {
        detail = co_await service->detail(id);
        // Another call's detail would be shown under this call's header.
        if (detail.id != id)
            throw CRMError::invalidID();
    } catch (const std::exception& error) {
        if (ticket.holds()) {
            setDetailIssue(is404(error)
                               ? QStringLiteral("This call or its transcript is unavailable. Refresh the call list.")
                               : sentenceOf(error));
            setDetailBusy(false);
        }
        co_return;
    }
    // A transcript that came with the detail saves the second request.
    if (detail.transcript && !detail.transcript->isEmpty()) {
        if (ticket.holds()) {
            // The detail lands before the busy flag falls, so no listener sees an idle sheet with
            // neither detail nor issue.
            setDetail(std::move(detail));
            setDetailBusy(false);
        }
        co_return;
    }

    // The call's own transcript flag is not trusted either way: the transcript is asked for.
    bool transcriptFailed = false;
    try {
        detail.transcript = co_await service->transcript(id);
    } catch (const std::exception&) {
        transcriptFailed = true;
        detail.transcript = QList<CRMSegment>();
    }
    if (!ticket.holds())
        co_return;
    // The rest of the detail, the recording above all, stays usable without a transcript.
    if (transcriptFailed)
        setDetailIssue(QStringLiteral(
            "Transcript unavailable. Other call details and an available recording can still be viewed."));
    setDetail(std::move(detail));
    setDetailBusy(false);
}

QCoro::Task<> CallsModel::playSelectedRecording()
{
    // Playing needs the loaded detail, but the recording's id is read from the selected record.
    if (!m_detail || !m_selected || !m_selected->recording_id || !Uuid::isValid(*m_selected->recording_id)
        || !m_service)
        co_return;
    const QString id = *m_selected->recording_id;
    // With nothing playing the optional is empty and equals no id, so this branch is taken only
    // for a second press.
    if (m_playingID == id) {
        stopAudio();
        co_return;
    }
    const Ticket ticket = this->ticket();
    const std::shared_ptr<CallsReadService> service = m_service;
    // Before the busy flag is raised, because stopAudio lowers it.
    stopAudio();
    setAudioBusy(true);
    setAudioIssue({});

    QByteArray bytes;
    try {
        bytes = co_await service->recording(id);
    } catch (const std::exception& error) {
        if (ticket.holds()) {
            setAudioIssue(is404(error) ? QStringLiteral("Recording unavailable or expired.") : sentenceOf(error));
            setAudioBusy(false);
        }
        co_return;
    }
    // Playing does not renew the selection token, so two overlapping fetches for one call may both
    // get here; startPlayer settles which one plays.
    if (ticket.holds())
        startPlayer(id, bytes);
}

void CallsModel::startPlayer(const QString& id, const QByteArray& bytes)
{
    // A play that overlapped this one may hold a player by now; the newer play ends it.
    stopAudio();
    // Ownership passes from the factory's pointer to the model as parent, so a player still held
    // goes with the model.
    AudioPlayer* player = m_makePlayer().release();
    player->setParent(this);
    // Only the player held speaks for the playback: one already released changes nothing.
    connect(player, &AudioPlayer::finished, this, [this, player] {
        if (m_player == player)
            stopAudio();
    });
    connect(player, &AudioPlayer::failed, this, [this, player] {
        if (m_player != player)
            return;
        stopAudio();
        setAudioIssue(QStringLiteral("Audio playback is unavailable on this computer."));
    });
    // Held and marked before it starts: the bytes may be refused inside play() or any time after.
    m_player = player;
    setPlayingID(id);
    setAudioBusy(false);
    // Last, since a refusal inside play() runs the handler above at once and releases the player;
    // nothing after this touches it.
    player->play(bytes);
}

void CallsModel::stopAudio()
{
    // The member is emptied before stop(), so a signal sent from inside stop() finds no held
    // player and does not come back in here.
    if (AudioPlayer* player = std::exchange(m_player, nullptr)) {
        player->stop();
        player->deleteLater();
    }
    // Done without a player too: a recording may be in the fetching stage only.
    setPlayingID(std::nullopt);
    setAudioBusy(false);
}

void CallsModel::clearSelection()
{
    // The generation stays, so the records and a load in progress are unaffected.
    m_selection = Uuid::create();
    stopAudio();
    setSelected({});
    setDetail({});
    setDetailBusy(false);
    setDetailIssue({});
    setAudioIssue({});
}

CallsModel::Calls CallsModel::rows(CallDirection direction) const
{
    Calls rows;
    for (const CRMCall& call : m_records) {
        // An unrecognised source classifies as empty, which equals no direction; such calls appear
        // in no tab and are counted by unknownSourceCount.
        if (CallDirection::classify(call.source) == direction)
            rows.append(call);
    }
    return rows;
}

qsizetype CallsModel::unknownSourceCount() const
{
    return std::count_if(m_records.cbegin(), m_records.cend(),
                         [](const CRMCall& call) { return !CallDirection::classify(call.source); });
}

void CallsModel::setCustomers(Customers value)
{
    // The index is rebuilt before the list is published, so a listener of customersChanged already
    // finds people by the new positions.
    m_firstWithID.clear();
    m_nextWithID = QList<qsizetype>(value.size(), -1);
    // Backwards, so that each chain runs in list order. For ids A, B, A: position 2 becomes first
    // for A, 1 for B, then 0 finds A taken, links to 2 and becomes first, giving 0, 2, -1 for A.
    for (qsizetype at = value.size() - 1; at >= 0; --at) {
        auto first = m_firstWithID.find(value[at].id);
        if (first == m_firstWithID.end()) {
            m_firstWithID.insert(value[at].id, at);
        } else {
            m_nextWithID[at] = *first;
            *first = at;
        }
    }
    publish(m_customers, std::move(value), &CallsModel::customersChanged);
}

std::optional<CRMCustomer> CallsModel::person(const CRMCall& call) const
{
    if (!call.customer_id)
        return std::nullopt;
    // The customers with the call's id, in list order.
    for (qsizetype at = m_firstWithID.value(*call.customer_id, -1); at >= 0; at = m_nextWithID[at]) {
        const CRMCustomer& customer = m_customers[at];
        // A call without a source takes the first customer with its id; otherwise the source must
        // match too. If A stands at 0 with source s1 and at 2 with s2, a call for A and s2 passes
        // over 0 and gets 2. An id not in the index starts at -1 and finds nobody.
        if (!call.customer_source || customer.customer_source == call.customer_source)
            return customer;
    }
    return std::nullopt;
}

QString CallsModel::name(const CRMCall& call) const
{
    const std::optional<CRMCustomer> customer = person(call);
    // A linked customer whose name is missing or empty falls through to the same text as no
    // customer.
    if (customer && customer->name && !customer->name->isEmpty())
        return *customer->name;
    return QStringLiteral("Unlinked caller");
}

QString CallsModel::number(const CRMCall& call) const
{
    const std::optional<CRMCustomer> customer = person(call);
    if (customer && customer->phone && !customer->phone->isEmpty())
        return *customer->phone;
    return QStringLiteral("Number unavailable");
}

bool CallsModel::is404(const std::exception& error)
{
    const CRMError* crm = crmError(error);
    // The status counts only for the server kind, and an exception that is no CRMError gives
    // false.
    return crm
           && (crm->kind() == CRMError::Kind::notDeployed
               || (crm->kind() == CRMError::Kind::server && crm->status() == 404));
}

QString accountScope(const CRM& crm)
{
    if (crm.session().phase() != CRMPhase::signedIn)
        return QStringLiteral("signed-out");
    return crm.account() + u'|' + crm.baseURL();
}

QString scope(const CRM& crm, const CallsModel& model)
{
    // Reads the switch and not isSample, which load() itself changes. Signed out with the switch
    // on gives "signed-out|sample=true".
    return accountScope(crm) + QStringLiteral("|sample=")
           + (model.sampleMode() ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace quorvane
