#pragma once

#include "account/CRMPhase.h"
#include "account/CRMRecords.h"
#include "account/ShopRecords.h"
#include "core/Instant.h"
#include "core/Tint.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The rules of the records page: which website leads and shop customers it lists, the texts of its
// headings and rows, and what its detail drawer says. The page holds only the choices they read.
namespace quorvane::records {

// The segments of the page, in their order; also the store filters that choose a segment.
inline const std::array<QString, 3> segments{QStringLiteral("All"), QStringLiteral("Website leads"),
                                             QStringLiteral("Shop customers")};
inline const QString allSegment = segments[0];
inline const QString leadsSegment = segments[1];
inline const QString shopsSegment = segments[2];

// The segment a store filter asks for; nothing for a filter that names no segment.
std::optional<QString> segmentFor(const QString& filter);

// A menu item: its text and the value it stands for.
struct Choice {
    QString text;
    QString value;
};
inline const std::array<Choice, 2> dueChoices{Choice{QStringLiteral("Oil change"), QStringLiteral("oil")},
                                              Choice{QStringLiteral("Service check"), QStringLiteral("service")}};
inline const std::array<Choice, 3> windowChoices{Choice{QStringLiteral("All dates"), QStringLiteral("all")},
                                                 Choice{QStringLiteral("Overdue"), QStringLiteral("overdue")},
                                                 Choice{QStringLiteral("Next 30 days"), QStringLiteral("next30")}};

// Website leads of that exact stage ("All": any), holding `search` (untrimmed; empty matches all) in
// their name, phone, e-mail and service, ignoring case; in the client's order. When every lead passes,
// the list itself, shared rather than copied.
QList<CRMCustomer> leadRows(const QList<CRMCustomer>& leads, const QString& stage, const QString& search);
// Shop customers due by `basis` in `window` at `now`, holding `search` in their name, phone and e-mail.
QList<ShopCustomer> shopRows(const QList<ShopCustomer>& shops, const QString& basis, const QString& window,
                             const QString& search, Instant now);

// "All", then every distinct stage of the leads in plain text order.
QStringList stageOptions(const QList<CRMCustomer>& leads);

QString leadsHeading(qsizetype shown, qint64 total);
QString shopsHeading(qsizetype shown);
// Whether the segment shows nothing: "All" counts the leads, or the shop customers when no lead is left.
bool nothingShown(const QString& segment, qsizetype leads, qsizetype shops);

// One part of the list: its heading and its rows.
template <class Row>
struct Part {
    QString heading;
    QList<Row> rows;
};

// What the page lists for its choices: each part the segment shows, the stage menu's options and
// whether nothing is left. One pure value, made away from the main thread and shown in one step.
struct Listing {
    std::optional<Part<CRMCustomer>> leads;
    std::optional<Part<ShopCustomer>> shops;
    QStringList stages;
    bool empty = false;
};

// The page's choices and the client's lists a listing is made of.
struct Choices {
    QList<CRMCustomer> leads;
    QList<ShopCustomer> shops;
    qint64 leadTotal = 0;
    QString segment;
    QString stage;
    QString search;
    QString due;
    QString window;
    Instant now;
};
Listing listing(const Choices& choices);

// What fills the list area: the sign-in prompt, placeholder rows while the first load runs, or the lists.
enum class Content { connect, loading, lists };
Content content(CRMPhase phase, bool refreshing, bool nothingLoaded);

// The avatar letters: the first character, case kept, of each of the first two words split at spaces.
QString initials(const QString& name);
Tint stageColor(const std::optional<QString>& stage);

// The texts of a lead row, beside its avatar.
struct LeadLine {
    QString name;
    QString service;
    QString contact;
    QString stage;
    QString amount; // empty without a readable quoted amount
    QString age;    // empty without a readable creation time
};
LeadLine leadLine(const CRMCustomer& lead);

// The texts of a shop-customer row.
struct ShopLine {
    QString vehicles;
    QString visits;
    bool overdue = false; // "Overdue" in orange, else "Shop history" in blue
    QString oilDue;
};
ShopLine shopLine(const ShopCustomer& shop);

// The drawer's title: the shop customer's name, else the lead's, else "Details".
QString drawerTitle(const std::optional<CRMCustomer>& lead, const std::optional<ShopCustomer>& shop);
// Phone and e-mail, then the lead's four lines.
QStringList leadDetail(const CRMCustomer& lead);
// Phone and e-mail, then the due dates and the opt-out line.
QStringList shopDetail(const ShopCustomer& shop);
// Description and plate, those present, joined with " · ".
QString vehicleText(const ShopVehicle& vehicle);

} // namespace quorvane::records
