/*
 * Makes draft quotes from approved fixed prices and adds up their totals. The constructor refuses
 * unsuitable items, and totalCents() still checks each arithmetic step, because a quote can also
 * be filled without that constructor.
 */
#include "core/workspace/Quote.h"

#include "core/CheckedMath.h"
#include "core/Error.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr qint64 maximumCents = 100'000'000;
constexpr qint64 maximumBasisPoints = 10'000;

bool quotable(const Item& item)
{
    return item.approved && !item.custom && item.cents >= 0 && item.cents <= maximumCents && item.taxBasisPoints >= 0
           && item.taxBasisPoints <= maximumBasisPoints;
}

} // namespace

// `expires` is computed from `created`, so `created` must stay declared before it in the class:
// members are initialised in declaration order.
Quote::Quote(const Uuid& leadID, const QList<Item>& items, QString currency, QString terms)
    : id(Uuid::create())
    , leadID(leadID)
    , items(items)
    , currency(std::move(currency))
    , terms(std::move(terms))
    , created(Instant::now())
    , expires(created.advanced(validitySeconds))
    , status(QStringLiteral("draft"))
{
    // The empty list needs its own test, since all_of is true for it.
    if (items.isEmpty() || !std::all_of(items.cbegin(), items.cend(), quotable))
        throw RuleError::invalid(
            QStringLiteral("Quote needs approved, fixed catalogue prices. Send exceptions to the owner."));
}

qint64 Quote::totalCents() const
{
    qint64 total = 0;
    for (const Item& item : items) {
        // For 8500 cents at 1300 basis points: 11,050,000, plus 5,000 is 11,055,000, divided by
        // 10,000 is 1105 tax, so the line is 9605. An overflow in any step passes as nullopt down
        // to the one check below.
        const auto product = checked::multiply(item.cents, item.taxBasisPoints);
        const auto rounded = product ? checked::add(*product, 5'000) : std::nullopt;
        const auto line = rounded ? checked::add(item.cents, *rounded / 10'000) : std::nullopt;
        const auto sum = line ? checked::add(total, *line) : std::nullopt;
        if (!sum)
            throw RuleError::invalid(QStringLiteral("The quote total is too large to compute."));
        total = *sum;
    }
    return total;
}

} // namespace quorvane
