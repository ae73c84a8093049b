/*
 * Serves the drawer on demand: a call with its transcript, a recording to play, a shop record, a
 * calendar month, a customer with their calls. The methods that publish what they fetched share
 * one pattern: they note the session token or the record's id before the first co_await, and
 * compare it again afterwards, because the selection or the session can change while they are
 * suspended. Fetched values go into members through publish() or into the snapshot through
 * changeSnapshot(). Most failures become a detail or audio issue, while fetchRecording() and
 * shopDetail() throw to whoever awaits them.
 */
#include "account/CRM.h"

#include "account/OffMainThread.h"
#include "core/Uuid.h"
#include "core/json/JsonCodec.h"
#include "platform/AudioPlayer.h"

namespace quorvane {

AudioPlayer& CRM::player()
{
    // Made on first use and kept, so the two connections below are made once per player.
    if (!m_player) {
        m_player = m_makePlayer();
        // Bytes that turn out not to be playable end the playback they started.
        connect(m_player.get(), &AudioPlayer::failed, this, [this](const QString& description) {
            publish(m_playingRecording, {}, &CRM::playingRecordingChanged);
            setAudioIssue(description);
        });
        // A recording that played to its end is no longer playing: the drawer offers to play it again.
        connect(m_player.get(), &AudioPlayer::finished, this,
                [this] { publish(m_playingRecording, {}, &CRM::playingRecordingChanged); });
    }
    return *m_player;
}

// An invalid id leaves the earlier selection and its detail in place. A valid one is published
// before the first request, since the checks after the requests compare against it, and the old
// detail is cleared so that it never stands under the new selection.
QCoro::Task<> CRM::openCall(QString id)
{
    if (!Uuid::isValid(id)) {
        setDetailIssue(CRMError::invalidID().description());
        co_return;
    }
    publish(m_selectedCallID, OptionalText(id), &CRM::selectedCallIDChanged);
    publish(m_callDetail, {}, &CRM::callDetailChanged);
    setDetailIssue({});
    setAudioIssue({});

    const QString callPath = CRMRequests::path({QStringLiteral("calls"), id});
    const QString transcriptPath = CRMRequests::path({QStringLiteral("calls"), id, QStringLiteral("transcript")});
    CRMCallDetail detail;
    try {
        detail = co_await get<CRMCallDetail>(callPath);
        // The second request is made only when the detail brings no transcript or an empty one. It
        // shares the try block, so if it fails the detail already received is not shown either.
        if (!detail.transcript || detail.transcript->isEmpty())
            detail.transcript = co_await get<QList<CRMSegment>>(transcriptPath);
    } catch (const std::exception& error) {
        // A failure of a call no longer selected is not the drawer's to show.
        if (m_selectedCallID == id)
            setDetailIssue(sentenceOf(error));
        co_return;
    }
    // Another call was opened meanwhile (or the client was cleared): its own answer will land.
    if (m_selectedCallID == id)
        publish(m_callDetail, OptionalCallDetail(std::move(detail)), &CRM::callDetailChanged);
}

QCoro::Task<QByteArray> CRM::fetchRecording(QString id)
{
    if (!Uuid::isValid(id))
        throw CRMError::invalidID();
    const QString path = CRMRequests::path({QStringLiteral("recordings"), id, QStringLiteral("media")});
    TextMap headers;
    headers.insert(QStringLiteral("Accept"), QStringLiteral("audio/mpeg"));
    const Answer answer = co_await send(QStringLiteral("GET"), path, std::nullopt, headers, true);
    // Checked here because a successful answer can still carry something else: a JSON body with
    // status 200 becomes a server error with status 200 and never reaches the player.
    if (answer.body.isEmpty() || !answer.header("Content-Type").startsWith("audio/"))
        throw CRMError::server(answer.status, QStringLiteral("Recording response was not audio"));
    co_return answer.body;
}

// Works as a toggle: asking for the recording that is already playing stops it, and any other id
// is fetched and then played.
QCoro::Task<> CRM::playRecording(QString id)
{
    setAudioIssue({});
    if (m_playingRecording == id) {
        // Tests the member instead of calling player(), which would create a player merely to stop
        // it.
        if (m_player)
            m_player->stop();
        publish(m_playingRecording, {}, &CRM::playingRecordingChanged);
        co_return;
    }
    // A recording that arrives after the session changed is not played.
    const OptionalText started = m_token;
    QByteArray bytes;
    try {
        bytes = co_await fetchRecording(id);
    } catch (const std::exception& error) {
        // A failure that belongs to an earlier session is dropped without a word.
        if (m_token == started)
            setAudioIssue(sentenceOf(error));
        co_return;
    }
    if (m_token != started)
        co_return;
    // Marked first: a player that refuses the bytes inside play() clears the mark again.
    publish(m_playingRecording, OptionalText(id), &CRM::playingRecordingChanged);
    player().play(bytes);
}

QCoro::Task<ShopDetail> CRM::shopDetail(QString id, const QObject* abortWith)
{
    if (!Uuid::isValid(id))
        throw CRMError::invalidID();
    const QString path = CRMRequests::path(
        {QStringLiteral("crm"), QStringLiteral("customers")},
        QUrlQuery{{QStringLiteral("portal"), QStringLiteral("client")}, {QStringLiteral("id"), id}});
    const Answer answer = co_await websiteRequest(QStringLiteral("GET"), path, std::nullopt, {abortWith, {}, {}});
    // The task is held in a local and moved into co_await in a separate statement, as for the
    // other decodings here; keep the two steps apart.
    auto decoding = decodeAway<ShopDetail>(answer.body);
    co_return co_await std::move(decoding);
}

// Runs only for a website session, whose token starts with "web:", and a well-formed month. A
// failed request or decoding leaves the bookings as they are and raises no issue. On success the
// month's copy wins: if booking A is held at 10:00 and the month has A at 11:00, one A at 11:00
// remains.
QCoro::Task<> CRM::loadMonth(QString month)
{
    if (!m_token || !m_token->startsWith(u"web:") || !isMonth(month))
        co_return;
    const OptionalText started = m_token;
    const QString path = CRMRequests::path({QStringLiteral("calendar")}, QUrlQuery{{QStringLiteral("month"), month}});
    WebsiteCalendar calendar;
    try {
        const Answer answer = co_await websiteRequest(QStringLiteral("GET"), path);
        auto decoding = decodeAway<WebsiteCalendar>(answer.body);
        calendar = co_await std::move(decoding);
    } catch (const std::exception&) {
        co_return;
    }
    // Merged with the bookings held now, so a refresh that finished meanwhile is kept.
    if (m_token == started)
        changeSnapshot(
            [&](CRMSnapshot& next) { next.bookings = mergedBookings(next.bookings, calendar.appointments); });
}

// The id alone is not enough: the same customer may be open again under another session, and an
// answer fetched with the old token must not land there.
bool CRM::customerStillOpen(const OptionalText& token, const QString& id) const
{
    return m_token == token && m_selectedCustomer && m_selectedCustomer->id == id;
}

// Loads the detail first and the calls second, publishing each as it arrives. If the calls fail,
// the detail stays visible and the issue appears beside it.
QCoro::Task<> CRM::openCustomer(CRMCustomer customer)
{
    if (!Uuid::isValid(customer.id)) {
        setDetailIssue(CRMError::invalidID().description());
        co_return;
    }
    publish(m_selectedCustomer, OptionalCustomer(customer), &CRM::selectedCustomerChanged);
    publish(m_customerDetail, {}, &CRM::customerDetailChanged);
    publish(m_customerCalls, {}, &CRM::customerCallsChanged);
    setDetailIssue({});

    // Answers land only while this customer is still the one open in this session.
    const OptionalText started = m_token;
    const QString id = customer.id;
    // Everything except exactly "shop" is asked for as a lead, a missing source included.
    const QString source = customer.customer_source == u"shop" ? QStringLiteral("shop") : QStringLiteral("lead");
    const QString customerPath = CRMRequests::path({QStringLiteral("customers"), id},
                                                   QUrlQuery{{QStringLiteral("source"), source}});
    const QString callsPath = CRMRequests::path({QStringLiteral("calls")}, QUrlQuery{{QStringLiteral("customer"), id}});
    try {
        CRMCustomer detail = co_await get<CRMCustomer>(customerPath);
        // Returning here also saves the request for the calls.
        if (!customerStillOpen(started, id))
            co_return;
        publish(m_customerDetail, OptionalCustomer(std::move(detail)), &CRM::customerDetailChanged);
        QList<CRMCall> calls = co_await get<QList<CRMCall>>(callsPath);
        if (customerStillOpen(started, id))
            publish(m_customerCalls, std::move(calls), &CRM::customerCallsChanged);
    } catch (const std::exception& error) {
        if (customerStillOpen(started, id))
            setDetailIssue(sentenceOf(error));
    }
}

// Without an id the caller is unknown; with an id that is not in the list, or whose record has no
// name, the text is "Customer". Only the snapshot's customers are searched, not its shop
// customers.
QString CRM::nameForCustomer(const std::optional<QString>& id) const
{
    if (!id)
        return QStringLiteral("Unknown caller");
    for (const CRMCustomer& customer : m_snapshot->customers) {
        if (customer.id == *id)
            return customer.name.value_or(QStringLiteral("Customer"));
    }
    return QStringLiteral("Customer");
}

} // namespace quorvane
