#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace quorvane {

class CRM;
class RecordingPlayer;

// Loads single records on demand, outside the refresh: a call with its transcript, a customer with its
// calls, a shop customer's history and a calendar month. It holds which call and which customer were
// opened last with what arrived for them; the end of a session forgets both.
class DetailLoader final : public QObject {
    Q_OBJECT

public:
    using OptionalCallDetail = std::optional<CRMCallDetail>;
    using OptionalCustomer = std::optional<CRMCustomer>;
    using Calls = QList<CRMCall>;

private:
    Q_PROPERTY(OptionalText selectedCallID READ selectedCallID NOTIFY selectedCallIDChanged)
    Q_PROPERTY(OptionalCallDetail callDetail READ callDetail NOTIFY callDetailChanged)
    Q_PROPERTY(OptionalCustomer selectedCustomer READ selectedCustomer NOTIFY selectedCustomerChanged)
    Q_PROPERTY(OptionalCustomer customerDetail READ customerDetail NOTIFY customerDetailChanged)
    Q_PROPERTY(Calls customerCalls READ customerCalls NOTIFY customerCallsChanged)
    Q_PROPERTY(QString detailIssue READ detailIssue NOTIFY detailIssueChanged)

public:
    // Opening a call clears the last playback failure of `recordings`, which shows in the same drawer.
    DetailLoader(CRM& client, RecordingPlayer& recordings);

    const OptionalText& selectedCallID() const { return m_selectedCallID; }
    const OptionalCallDetail& callDetail() const { return m_callDetail; }
    const OptionalCustomer& selectedCustomer() const { return m_selectedCustomer; }
    const OptionalCustomer& customerDetail() const { return m_customerDetail; }
    const Calls& customerCalls() const { return m_customerCalls; }
    // The sentence of the last failed call or customer opening; empty when none.
    const QString& detailIssue() const { return m_detailIssue; }

    // Loads one call with its transcript into callDetail; failures land in detailIssue.
    QCoro::Task<> openCall(QString id);
    // Reads the customer again with its calls into customerDetail and customerCalls.
    QCoro::Task<> openCustomer(CRMCustomer customer);
    // One shop customer's vehicles, visits and invoice lines. Destroying `abortWith`, when given,
    // aborts the request: a drawer that closes leaves nothing running.
    QCoro::Task<ShopDetail> shopDetail(QString id, const QObject* abortWith = nullptr);
    // Merges one calendar month ("yyyy-MM") of a website session into the client's bookings; any other
    // text is not asked for.
    QCoro::Task<> loadMonth(QString month);

Q_SIGNALS:
    void selectedCallIDChanged();
    void callDetailChanged();
    void selectedCustomerChanged();
    void customerDetailChanged();
    void customerCallsChanged();
    void detailIssueChanged();

private:
    // The session ended or began anew: the selections and what arrived for them go.
    void clear();
    bool customerStillOpen(const class SessionStamp& started, const QString& id) const;

    template <class T, class Signal>
    void publish(T& field, T value, Signal signal)
    {
        field = std::move(value);
        Q_EMIT(this->*signal)();
    }
    void setDetailIssue(QString value) { publish(m_detailIssue, std::move(value), &DetailLoader::detailIssueChanged); }

    CRM& m_client;
    RecordingPlayer& m_recordings;
    OptionalText m_selectedCallID;
    OptionalCallDetail m_callDetail;
    OptionalCustomer m_selectedCustomer;
    OptionalCustomer m_customerDetail;
    Calls m_customerCalls;
    QString m_detailIssue;
};

} // namespace quorvane
