#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvane::mock {

// The mock account's data: an auto shop's customers from its shop history, website leads, receptionist
// calls with transcripts and recordings, bookings, the catalogue, the receptionist's settings and the
// Telegram link. Every value follows from a fixed seed, the day taken as today (in the shop's zone,
// America/Toronto) and the counts, so two fixtures built alike are identical. Lists and lookups are
// built at once; visits, transcripts and recordings are derived on request, which keeps large fixtures
// cheap.
class Fixture {
public:
    struct Counts {
        int shopCustomers = 0;
        int leads = 0;
        int calls = 0;
        int bookings = 0;
    };

    // How a vehicle's odometer reading is keyed; the server has used both spellings.
    enum class OdometerKeys { Camel, Snake, Both };

    struct Vehicle {
        QString description;
        QString plate;
        qint64 km = 0;
        OdometerKeys keys = OdometerKeys::Camel;
    };

    struct ShopCustomer {
        QString id;
        QString name;
        QString phone;
        std::optional<QString> email;
        int visitCount = 0;
        QDate lastVisit;
        QStringList serviceTags;
        QString oilType;
        QDate oilDue;
        int daysUntilDue = 0; // from today to the oil due date
        std::optional<QDate> serviceDue;
        bool optOut = false;
        bool callPermission = false;
        QDateTime importedAt;
        QList<Vehicle> vehicles;
    };

    struct Lead {
        QString id;
        QString name;
        QString phone;
        QString email;
        bool optOut = false;
        bool callPermission = false;
        QDateTime receivedAt;
        QString stage;
        QString service;
        std::optional<qint64> quotedMinor;
        bool quoteAsText = false; // the website sends some amounts as strings
        std::optional<QDateTime> followUpAt;
        QString message;
        QString source;
    };

    enum class CustomerKind { Shop, Lead };

    struct Call {
        QString id;
        QString source;
        QString status;
        std::optional<QString> customerId;
        std::optional<CustomerKind> customerKind;
        std::optional<QString> bookingId;
        QDateTime createdAt;
        int durationSeconds = 0;
        bool durationAsText = false; // some call records carry the length as a string
        std::optional<QString> consent;
        bool transcriptAvailable = false;
        std::optional<QString> recordingId;
        std::optional<QString> destination;
        QString service; // what the caller asked about; the transcript speaks of it
        bool incoming() const;
    };

    struct Segment {
        QString id;
        QString speaker;
        QString text;
        QDateTime startsAt;
        QDateTime endsAt;
    };

    struct Booking {
        QString id;
        QString customerId;
        QString name;
        QString service;
        QDateTime startsAt; // in the shop's zone, written with its offset
        QDateTime endsAt;
        QString status;
    };

    struct Line {
        QString description;
        qint64 totalMinor = 0;
    };

    struct Visit {
        QString id;
        QString invoiceNo;
        QDate invoiceDate;
        qint64 totalMinor = 0;
        QList<Line> lines;
    };

    struct CatalogItem {
        QString id;
        QString name;
        QString category;
        QString kind;
        qint64 priceMinor = 0;
        QString code;
        QString source;
        bool active = true;
        int customers = 0;
        int linkedLines = 0;
        QDateTime createdAt;
        QDateTime updatedAt;
        QStringList keywords;
    };

    struct Rules {
        bool autoEnabled = false;
        int minGapDays = 0;
        QString businessPhone;
        QString currentOffer;
        QDate offerExpiresOn;
    };

    struct Settings {
        QString status;
        bool sendingAvailable = false;
        Rules rules;
    };

    struct TelegramLink {
        QString id;
        std::optional<QString> title;
        QString chatType;
        bool active = false;
        bool pending = false;
        QDateTime linkedAt;
    };

    struct TelegramMessage {
        QString id;
        QString linkId;
        QString direction; // "inbound" or "outbound"
        QString senderName;
        QString body;
        QDateTime createdAt;
    };

    // scale 0 is the hand-sized demonstration fixture; scale N gives N shop customers, N/2 website
    // leads, N calls and N/4 bookings. An invalid today means the current day in the shop's zone.
    explicit Fixture(int scale = 0, QDate today = {});

    static Counts countsFor(int scale);
    static QDate shopToday();

    QDate today() const { return m_today; }
    QString companyName() const;

    const QList<ShopCustomer>& shopCustomers() const { return m_shopCustomers; }
    const QList<Lead>& leads() const { return m_leads; }
    const QList<Call>& calls() const { return m_calls; }
    const QList<Booking>& bookings() const { return m_bookings; }
    const QList<CatalogItem>& catalog() const { return m_catalog; }
    const Settings& settings() const { return m_settings; }
    const QList<TelegramLink>& telegramLinks() const { return m_telegramLinks; }
    const QList<TelegramMessage>& telegramMessages() const { return m_telegramMessages; }

    // Lookups by identifier in any letter case; nothing when unknown.
    const ShopCustomer* shopCustomer(const QString& id) const;
    const Lead* lead(const QString& id) const;
    const Call* call(const QString& id) const;

    // The first call: incoming, with a transcript of six segments inside its detail and a recording,
    // from the first shop customer, who has a visit history, the second call (an outgoing follow-up)
    // and, when the fixture has bookings, the first booking.
    const Call& featuredCall() const { return m_calls.first(); }
    const ShopCustomer& featuredCustomer() const { return m_shopCustomers.first(); }

    // The first two incoming calls and the first outgoing one, in list order.
    QList<const Call*> threeCallSample() const;

    QList<Segment> transcript(const Call& call) const;
    QList<Visit> visits(const ShopCustomer& customer) const;
    // The recording as a WAV file; empty when no call carries that recording identifier.
    QByteArray recording(const QString& recordingId) const;

private:
    void buildShopCustomers(int count);
    void buildLeads(int count);
    void buildCalls(int count);
    void buildBookings(int count, int callCount);
    void buildCatalog();
    void buildTelegram();
    QDateTime midnight() const;

    QDate m_today;
    QList<ShopCustomer> m_shopCustomers;
    QList<Lead> m_leads;
    QList<Call> m_calls;
    QList<Booking> m_bookings;
    QList<CatalogItem> m_catalog;
    Settings m_settings;
    QList<TelegramLink> m_telegramLinks;
    QList<TelegramMessage> m_telegramMessages;
    QHash<QString, int> m_shopIndex;
    QHash<QString, int> m_leadIndex;
    QHash<QString, int> m_callIndex;
    QHash<QString, int> m_recordingIndex;
};

} // namespace quorvane::mock
