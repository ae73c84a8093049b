/*
 * Both functions look a text up among fixed words and fall back to Tint::Secondary when none
 * matches. tagTint() compares the text as given, so "overdue" is not "Overdue" and comes out
 * Secondary.
 */
#include "kit/Tints.h"

#include <QStringList>

namespace quorvane {

Tint tagTint(const QString& text)
{
    if (text == u"New lead" || text == u"Website")
        return Tint::Blue;
    if (text == u"Existing customer" || text == u"ALLDATA")
        return Tint::Teal;
    if (text == u"Overdue" || text == u"Follow-up due")
        return Tint::Orange;
    if (text == u"Due soon")
        return Tint::Yellow;
    if (text == u"Opted out")
        return Tint::Red;
    return Tint::Secondary;
}

Tint statusTint(const std::optional<QString>& status)
{
    // Built once, on the first call. The words must stay lower case, because the status is lowered
    // before the search; no word stands in two rows, so their order does not matter.
    static const QList<std::pair<QStringList, Tint>> table = {
        {{QStringLiteral("confirmed"), QStringLiteral("completed"), QStringLiteral("won"), QStringLiteral("booked")},
         Tint::Green},
        {{QStringLiteral("requested"), QStringLiteral("new"), QStringLiteral("pending"), QStringLiteral("ringing"),
          QStringLiteral("in-progress")},
         Tint::Blue},
        {{QStringLiteral("cancelled"), QStringLiteral("canceled"), QStringLiteral("lost"), QStringLiteral("failed"),
          QStringLiteral("no-answer"), QStringLiteral("busy")},
         Tint::Red},
        {{QStringLiteral("qualified"), QStringLiteral("quoted"), QStringLiteral("contacted")}, Tint::Purple},
    };
    // "In-Progress" becomes "in-progress" and gives Blue.
    const QString word = status.value_or(QString()).toLower();
    for (const auto& [words, tint] : table)
        if (words.contains(word))
            return tint;
    return Tint::Secondary;
}

} // namespace quorvane
