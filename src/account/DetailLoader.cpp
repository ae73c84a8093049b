/*
 * Each opening first checks the id, then publishes the new selection and empties what the last one
 * loaded, all before the first co_await. The answers come back through the CRM client, possibly
 * after another opening or the end of the session, so each is compared with the current state
 * before it is published. Calls are compared by id, customers by id and session stamp, a calendar
 * month by the stamp alone. Shop details touch no field here: result and failure both go to the
 * awaiting caller.
 */
#include "account/DetailLoader.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/OffMainThread.h"
#include "account/RecordingPlayer.h"
#include "account/Refresher.h"
#include "core/Uuid.h"
#include "core/json/JsonCodec.h"

namespace quorvane {

DetailLoader::DetailLoader(CRM& client, RecordingPlayer& recordings)
    : m_client(client)
    , m_recordings(recordings)
{
    // Emptying the selections here also makes openings still in flight fail their comparison, so a
    // late answer cannot refill the drawer.
    connect(&client, &CRM::cleared, this, &DetailLoader::clear);
}

void DetailLoader::clear()
{
    publish(m_callDetail, {}, &DetailLoader::callDetailChanged);
    publish(m_selectedCallID, {}, &DetailLoader::selectedCallIDChanged);
    publish(m_selectedCustomer, {}, &DetailLoader::selectedCustomerChanged);
    publish(m_customerDetail, {}, &DetailLoader::customerDetailChanged);
    publish(m_customerCalls, {}, &DetailLoader::customerCallsChanged);
}

QCoro::Task<> DetailLoader::openCall(QString id)
{
    // A refused id changes only the issue; the call opened before stays selected with its detail.
    if (!Uuid::isValid(id)) {
        setDetailIssue(CRMError::invalidID().description());
        co_return;
    }
    // Set before the first co_await, because both comparisons below rely on it to tell whether
    // this opening is still the latest.
    publish(m_selectedCallID, OptionalText(id), &DetailLoader::selectedCallIDChanged);
    publish(m_callDetail, {}, &DetailLoader::callDetailChanged);
    setDetailIssue({});
    m_recordings.setAudioIssue({});

    const QString callPath = CRMRequests::path({QStringLiteral("calls"), id});
    const QString transcriptPath = CRMRequests::path({QStringLiteral("calls"), id, QStringLiteral("transcript")});
    CRMCallDetail detail;
    try {
        detail = co_await m_client.get<CRMCallDetail>(callPath);
        // The second request is made only when the first answer brought no segments. If it fails,
        // the catch below ends the opening and callDetail stays empty.
        if (!detail.transcript || detail.transcript->isEmpty())
            detail.transcript = co_await m_client.get<QList<CRMSegment>>(transcriptPath);
    } catch (const std::exception& error) {
        // A failure of a call no longer selected is not the drawer's to show.
        if (m_selectedCallID == id)
            setDetailIssue(sentenceOf(error));
        co_return;
    }
    // Another call was opened meanwhile (or the session ended): its own answer will land.
    if (m_selectedCallID == id)
        publish(m_callDetail, OptionalCallDetail(std::move(detail)), &DetailLoader::callDetailChanged);
}

QCoro::Task<ShopDetail> DetailLoader::shopDetail(QString id, const QObject* abortWith)
{
    if (!Uuid::isValid(id))
        throw CRMError::invalidID();
    const QString path = CRMRequests::path(
        {QStringLiteral("crm"), QStringLiteral("customers")},
        QUrlQuery{{QStringLiteral("portal"), QStringLiteral("client")}, {QStringLiteral("id"), id}});
    const CRM::Answer answer = co_await m_client.websiteRequest(QStringLiteral("GET"), path, std::nullopt,
                                                                {abortWith, {}, {}});
    // Named first and awaited on the next line, as runAway requires of its callers.
    auto decoding = decodeAway<ShopDetail>(answer.body);
    co_return co_await std::move(decoding);
}

QCoro::Task<> DetailLoader::loadMonth(QString month)
{
    if (!m_client.session().websiteSession() || !Refresher::isMonth(month))
        co_return;
    // Taken before the request, since the session can change during both the request and the
    // decoding.
    const SessionStamp started = m_client.session().stamp();
    const QString path = CRMRequests::path({QStringLiteral("calendar")}, QUrlQuery{{QStringLiteral("month"), month}});
    WebsiteCalendar calendar;
    try {
        const CRM::Answer answer = co_await m_client.websiteRequest(QStringLiteral("GET"), path);
        auto decoding = decodeAway<WebsiteCalendar>(answer.body);
        calendar = co_await std::move(decoding);
    } catch (const std::exception&) {
        // A month that fails to load leaves the bookings as they were and shows no sentence.
        co_return;
    }
    if (m_client.session().stamp() == started)
        m_client.refresher().mergeBookings(calendar.appointments);
}

// The id alone would not do: the same customer can be opened again in a later session, and an
// answer from the earlier one must not land there.
bool DetailLoader::customerStillOpen(const SessionStamp& started, const QString& id) const
{
    return m_client.session().stamp() == started && m_selectedCustomer && m_selectedCustomer->id == id;
}

QCoro::Task<> DetailLoader::openCustomer(CRMCustomer customer)
{
    if (!Uuid::isValid(customer.id)) {
        setDetailIssue(CRMError::invalidID().description());
        co_return;
    }
    publish(m_selectedCustomer, OptionalCustomer(customer), &DetailLoader::selectedCustomerChanged);
    publish(m_customerDetail, {}, &DetailLoader::customerDetailChanged);
    publish(m_customerCalls, {}, &DetailLoader::customerCallsChanged);
    setDetailIssue({});

    // Answers land only while this customer is still the one open in this session.
    const SessionStamp started = m_client.session().stamp();
    const QString id = customer.id;
    // Anything but "shop", a missing source included, is asked for as "lead".
    const QString source = customer.customer_source == u"shop" ? QStringLiteral("shop") : QStringLiteral("lead");
    const QString customerPath = CRMRequests::path({QStringLiteral("customers"), id},
                                                   QUrlQuery{{QStringLiteral("source"), source}});
    const QString callsPath = CRMRequests::path({QStringLiteral("calls")}, QUrlQuery{{QStringLiteral("customer"), id}});
    try {
        CRMCustomer detail = co_await m_client.get<CRMCustomer>(customerPath);
        // Checked between the two requests too, so a customer no longer open costs no second one.
        if (!customerStillOpen(started, id))
            co_return;
        // Published before the calls are requested: the detail shows while they load and stays if
        // they fail.
        publish(m_customerDetail, OptionalCustomer(std::move(detail)), &DetailLoader::customerDetailChanged);
        QList<CRMCall> calls = co_await m_client.get<QList<CRMCall>>(callsPath);
        if (customerStillOpen(started, id))
            publish(m_customerCalls, std::move(calls), &DetailLoader::customerCallsChanged);
    } catch (const std::exception& error) {
        if (customerStillOpen(started, id))
            setDetailIssue(sentenceOf(error));
    }
}

} // namespace quorvane
