#include "hub/LiveHub.h"

#include "account/OffMainThread.h"
#include "core/Digest.h"
#include "core/Vault.h"
#include "hub/ClientData.h"
#include "hub/Derived.h"
#include "hub/Formatters.h"
#include "hub/PeopleIndex.h"
#include "hub/SaveQueue.h"
#include "platform/FreedMemory.h"
#include "platform/Settings.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace quorvane {

namespace {

const QString chatPrefix = QStringLiteral("tevo5-chat-");
const QString announcedPrefix = QStringLiteral("tevo6-announced-");
const QString contactsPrefix = QStringLiteral("tevo6-contacts-");
const QString queuePrefix = QStringLiteral("tevo7-queue-");
// The settings key embeds the whole chat record name, not the bare hash.
const QString sourcesPrefix = QStringLiteral("tevo5.sources.");
const QString unreadableSuffix = QStringLiteral(".unreadable");

} // namespace

LiveHub::LiveHub(Settings& settings, SoundPlayer& sound, Keychain& keychain, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_sound(sound)
    , m_keychain(keychain)
    , m_saves(std::make_unique<SaveQueue>())
    , m_derived(std::make_shared<const Derived>())
    , m_lastEventAt(distantPast)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(std::chrono::milliseconds(300));
    connect(&m_quiet, &QTimer::timeout, this, [] { QThreadPool::globalInstance()->start(&FreedMemory::giveBack); });
}

LiveHub::~LiveHub() = default;

template <class T>
T LiveHub::loadRecord(const QString& name, T fallback)
{
    if (!m_vault)
        return fallback;
    // What was saved before is read back, not what was on disk before it.
    m_saves->wait();
    return m_vault->loadKeepingUnreadable<T>(name).value_or(std::move(fallback));
}

LiveHub::Sources LiveHub::loadSources()
{
    const QString key = sourcesPrefix + m_record;
    if (!m_settings.contains(key))
        return {};
    const QByteArray data = m_settings.value(key).toByteArray();
    try {
        return json::decode<Sources>(data);
    } catch (const json::DecodeError&) {
        // Saving a source replaces the value: keep the first one that could not be read.
        const QString kept = key + unreadableSuffix;
        if (!m_settings.contains(kept))
            m_settings.setValue(kept, data);
        return {};
    }
}

void LiveHub::persistSources()
{
    try {
        m_settings.setValue(sourcesPrefix + m_record, json::encode(m_sources));
    } catch (const EncodeError&) {
        // The stored list stays as it was; the list in memory is the one shown.
    }
}

void LiveHub::activate(const QString& identity, Vault* vault)
{
    if (identity == m_identity)
        return;
    ++m_replyGeneration;
    ++m_activation;
    setThinking(false);
    setTyping(QString());

    m_identity = identity;
    m_vault = vault;
    const QString hash = sha256Hex(identity);
    m_record = chatPrefix + hash;

    setChat(loadRecord(m_record, Chat()));
    publish(m_sources, loadSources(), &LiveHub::sourcesChanged);
    m_known = IdSet();
    m_local.clear();
    publish(m_feed, Feed(), &LiveHub::feedChanged);
    // Nothing the pages read of the previous identity stays; what a derivation still running makes of
    // it is dropped, as the activation moved.
    releaseAway(std::exchange(m_derived, std::make_shared<const Derived>()));
    Q_EMIT derivedChanged();
    m_recordHash = hash;
    m_announced = loadRecord(announcedPrefix + hash, AnnouncedState());
    publish(m_contacts, loadRecord(contactsPrefix + hash, ContactLog()), &LiveHub::contactsChanged);
    setProspects({});
    m_details.clear();
    m_detailTried.clear();
    m_enriching = false;
    setPendingOpen(std::nullopt);
    publish(m_lastAutoCheck, OptionalInstant(), &LiveHub::lastAutoCheckChanged);
    setQueue(loadRecord(queuePrefix + hash, Queue()));
    m_lastIssues.clear();
    m_lastCounts.clear();
    m_lastEventText.clear();
    m_telegramAnnounced.clear();
}

template <class T>
void LiveHub::saveRecord(const T& value, const QString& name)
{
    if (!m_vault)
        return;
    try {
        m_vault->save(value, name);
    } catch (const std::exception&) {
        // What is in memory stays as it is; the next change saves again.
    }
}

void LiveHub::setChat(const Chat& value)
{
    if (!m_chatHeld) {
        publish(m_chat, value, &LiveHub::chatChanged);
        return;
    }
    m_chatChangePending = m_chatChangePending || value != m_chat;
    m_chat = value;
}

void LiveHub::saveChat()
{
    if (m_chatHeld) {
        m_chatSavePending = true;
        return;
    }
    // Sealed and written in the order handed over, after the records saved before it; the chat in memory
    // stays whole.
    if (m_vault)
        m_saves->save(*m_vault, m_chat.size() <= chatLimit ? m_chat : m_chat.last(chatLimit), m_record);
}

void LiveHub::releaseChat()
{
    m_chatHeld = false;
    if (std::exchange(m_chatChangePending, false))
        Q_EMIT chatChanged();
    if (std::exchange(m_chatSavePending, false))
        saveChat();
}

void LiveHub::saveQueue() { saveRecord(m_queue, queuePrefix + m_recordHash); }

void LiveHub::saveAnnounced()
{
    // Saved on every pass, and it holds every id of the lists a pass planned over: at a large shop it
    // takes milliseconds to encode, seal and write, so that happens away from the main thread.
    if (m_vault)
        m_saves->save(*m_vault, m_announced, announcedPrefix + m_recordHash);
}

void LiveHub::saveContacts() { saveRecord(m_contacts, contactsPrefix + m_recordHash); }

namespace {

// The first lead and the first shop customer of an id, found by walking the lists.
struct ScannedPeople {
    const ClientData& crm;

    template <class Record>
    static const Record* first(const QList<Record>& records, const QString& id)
    {
        const auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
        return found == records.end() ? nullptr : &*found;
    }
    const CRMCustomer* lead(const QString& id) const { return first(crm.customers, id); }
    const ShopCustomer* shopCustomer(const QString& id) const { return first(crm.shopCustomers, id); }
};

// The matching lead's name, else the matching shop customer's, else the number called, else "a caller";
// `people` finds the first lead and the first shop customer of an id.
template <class People>
QString callerNameAmong(const CRMCall& call, const People& people)
{
    if (call.customer_id) {
        const QString& id = *call.customer_id;
        const CRMCustomer* lead = people.lead(id);
        if (lead && lead->name && !lead->name->isEmpty())
            return *lead->name;
        if (const ShopCustomer* customer = people.shopCustomer(id))
            return customer->name;
    }
    const QString number = phoneText(call.destination);
    if (!number.isEmpty())
        return number;
    return QStringLiteral("a caller");
}

} // namespace

QString LiveHub::callerName(const CRMCall& call, const ClientData& crm)
{
    return callerNameAmong(call, ScannedPeople{crm});
}

QString LiveHub::callerName(const CRMCall& call, const PeopleIndex& people) { return callerNameAmong(call, people); }

} // namespace quorvane
