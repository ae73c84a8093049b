#pragma once

#include "account/CRMRecords.h"
#include "account/CallDirection.h"
#include "core/Uuid.h"
#include "platform/AudioPlayer.h"
#include "testwindow/CallsAvailability.h"
#include "testwindow/CallsReadService.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class CRM;

// The calls workspace: the call history and customers of one load, the call open in the detail sheet
// and the recording playing from memory. Two tokens guard every answer: `generation` (renewed by each
// reset, so by each load) and `selection` (renewed by each open and clearing); an answer whose tokens
// no longer hold is dropped unseen. Lives on the main thread; every published field is a property
// with its own change signal, emitted on every assignment.
class CallsModel final : public QObject {
    Q_OBJECT

public:
    using Calls = QList<CRMCall>;
    using Customers = QList<CRMCustomer>;
    using OptionalCall = std::optional<CRMCall>;
    using OptionalDetail = std::optional<CRMCallDetail>;
    // Makes the player of one recording; the application passes AudioPlayer::system.
    using PlayerFactory = std::function<std::unique_ptr<AudioPlayer>()>;

private:
    Q_PROPERTY(bool sampleMode READ sampleMode WRITE setSampleMode NOTIFY sampleModeChanged)
    Q_PROPERTY(CallDirection direction READ direction WRITE setDirection NOTIFY directionChanged)
    Q_PROPERTY(CallsAvailability state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isSample READ isSample NOTIFY isSampleChanged)
    Q_PROPERTY(Calls records READ records NOTIFY recordsChanged)
    Q_PROPERTY(Customers customers READ customers NOTIFY customersChanged)
    Q_PROPERTY(OptionalCall selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(OptionalDetail detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(bool detailBusy READ detailBusy NOTIFY detailBusyChanged)
    Q_PROPERTY(QString detailIssue READ detailIssue NOTIFY detailIssueChanged)
    Q_PROPERTY(QString lookupIssue READ lookupIssue NOTIFY lookupIssueChanged)
    Q_PROPERTY(QString audioIssue READ audioIssue NOTIFY audioIssueChanged)
    Q_PROPERTY(OptionalText playingID READ playingID NOTIFY playingIDChanged)
    Q_PROPERTY(bool audioBusy READ audioBusy NOTIFY audioBusyChanged)

public:
    explicit CallsModel(PlayerFactory makePlayer, QObject* parent = nullptr);

    // The user's SAMPLE switch and the chosen tab: the page sets them, the model never does.
    bool sampleMode() const { return m_sampleMode; }
    void setSampleMode(bool value);
    CallDirection direction() const { return m_direction; }
    void setDirection(CallDirection value);

    const CallsAvailability& state() const { return m_state; }
    // The records are the SAMPLE fixtures.
    bool isSample() const { return m_isSample; }
    // In the order the service returned them.
    const Calls& records() const { return m_records; }
    // Used only to put names and numbers to calls.
    const Customers& customers() const { return m_customers; }
    const OptionalCall& selected() const { return m_selected; }
    // The detail of `selected`, with its transcript.
    const OptionalDetail& detail() const { return m_detail; }
    bool detailBusy() const { return m_detailBusy; }
    const QString& detailIssue() const { return m_detailIssue; }
    const QString& lookupIssue() const { return m_lookupIssue; }
    const QString& audioIssue() const { return m_audioIssue; }
    // The recording identifier now playing.
    const OptionalText& playingID() const { return m_playingID; }
    // A recording is being fetched.
    bool audioBusy() const { return m_audioBusy; }

    // Replaces everything loaded with the calls and customers of the service, or of the SAMPLE
    // fixtures when `sample` is set; loads nothing when neither signed in nor SAMPLE. Never fails.
    QCoro::Task<> load(std::shared_ptr<CallsReadService> service, bool signedIn, bool sample);
    // Drops everything loaded, stops audio and renews both tokens.
    void reset();
    // Selects one of the records and loads its detail and transcript. Never fails.
    QCoro::Task<> open(CRMCall call);
    // Plays the selected call's recording, or stops it when it is the one playing. Never fails.
    QCoro::Task<> playSelectedRecording();
    void clearSelection();
    void stopAudio();

    // The records of one tab, in their order.
    Calls rows(CallDirection direction) const;
    // The records in neither tab: without a source or with one no tab knows.
    qsizetype unknownSourceCount() const;

    // The loaded customer the call names, never a guess by name or number.
    std::optional<CRMCustomer> person(const CRMCall& call) const;
    QString name(const CRMCall& call) const;
    QString number(const CRMCall& call) const;

    // The record or the interface is not there: the server's not-deployed answer or any 404.
    static bool is404(const std::exception& error);

Q_SIGNALS:
    void sampleModeChanged();
    void directionChanged();
    void stateChanged();
    void isSampleChanged();
    void recordsChanged();
    void customersChanged();
    void selectedChanged();
    void detailChanged();
    void detailBusyChanged();
    void detailIssueChanged();
    void lookupIssueChanged();
    void audioIssueChanged();
    void playingIDChanged();
    void audioBusyChanged();

private:
    // The tokens an answer was asked under, and the model it is for.
    struct Ticket {
        QPointer<CallsModel> model;
        Uuid generation;
        Uuid selection;
        // No reset or load came between.
        bool loadHolds() const { return model && model->m_generation == generation; }
        // Nor a newer open or a clearing of the selection.
        bool holds() const { return loadHolds() && model->m_selection == selection; }
    };
    Ticket ticket() { return {this, m_generation, m_selection}; }

    template <class T, class Signal>
    void publish(T& field, T value, Signal signal)
    {
        field = std::move(value);
        Q_EMIT(this->*signal)();
    }
    void setState(CallsAvailability value) { publish(m_state, std::move(value), &CallsModel::stateChanged); }
    void setIsSample(bool value) { publish(m_isSample, value, &CallsModel::isSampleChanged); }
    void setRecords(Calls value) { publish(m_records, std::move(value), &CallsModel::recordsChanged); }
    void setCustomers(Customers value);
    void setSelected(OptionalCall value) { publish(m_selected, std::move(value), &CallsModel::selectedChanged); }
    void setDetail(OptionalDetail value) { publish(m_detail, std::move(value), &CallsModel::detailChanged); }
    void setDetailBusy(bool value) { publish(m_detailBusy, value, &CallsModel::detailBusyChanged); }
    void setDetailIssue(QString value) { publish(m_detailIssue, std::move(value), &CallsModel::detailIssueChanged); }
    void setLookupIssue(QString value) { publish(m_lookupIssue, std::move(value), &CallsModel::lookupIssueChanged); }
    void setAudioIssue(QString value) { publish(m_audioIssue, std::move(value), &CallsModel::audioIssueChanged); }
    void setPlayingID(OptionalText value) { publish(m_playingID, std::move(value), &CallsModel::playingIDChanged); }
    void setAudioBusy(bool value) { publish(m_audioBusy, value, &CallsModel::audioBusyChanged); }

    // Starts the bytes on a player of their own, held until stopAudio().
    void startPlayer(const QString& id, const QByteArray& bytes);

    bool m_sampleMode = false;
    CallDirection m_direction = CallDirection::incoming;
    CallsAvailability m_state;
    bool m_isSample = false;
    Calls m_records;
    Customers m_customers;
    // Where each customer id first stands in `m_customers`, and for each position the next one with the
    // same id: a call's person is found without a scan of the list.
    QHash<QString, qsizetype> m_firstWithID;
    QList<qsizetype> m_nextWithID;
    OptionalCall m_selected;
    OptionalDetail m_detail;
    bool m_detailBusy = false;
    QString m_detailIssue;
    QString m_lookupIssue;
    QString m_audioIssue;
    OptionalText m_playingID;
    bool m_audioBusy = false;

    Uuid m_generation = Uuid::create();
    Uuid m_selection = Uuid::create();
    PlayerFactory m_makePlayer;
    // A child of the model; a released player goes later, as it may be releasing inside its own signal.
    AudioPlayer* m_player = nullptr;
    // Shared: a request still on its way holds the service it was asked of after a reset let it go.
    std::shared_ptr<CallsReadService> m_service;
};

// The account the calls page loads for: "signed-out" unless signed in, else the account and base address.
QString accountScope(const CRM& crm);
// The calls page loads again whenever this changes: the account scope and the SAMPLE switch.
QString scope(const CRM& crm, const CallsModel& model);

} // namespace quorvane
