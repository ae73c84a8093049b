#pragma once

#include "core/Uuid.h"

#include <QList>
#include <QString>

namespace quorvane {

// A search term of an ads report that likely wastes spend, with why.
struct NegativeKeywordFinding {
    Uuid id = Uuid::create();
    QString term; // trimmed, in the report's letter case
    double cost = 0;
    qint64 clicks = 0;
    QString reason;
};

// Reads a search-terms report (search term, clicks, cost, conversions, comma-separated) pasted by the
// owner. Nothing reaches any advertising account.
class NegativeKeywords {
public:
    NegativeKeywords() = delete;

    // Research-intent terms whatever they cost, and terms that spent at least `minCost` without
    // converting; highest cost first, equal costs in line order.
    static QList<NegativeKeywordFinding> analyse(const QString& report, double minCost);
};

} // namespace quorvane
