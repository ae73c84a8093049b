/*
 * Chooses the symbol, tint and caption of an automatic chat line from its kind. Symbol and tint
 * come from one table row, while the caption goes through its own chain of tests, so a new kind
 * may need an entry in both.
 */
#include "kit/ChatDecorations.h"

namespace quorvane {

namespace {

// The symbol and tint of each family of automatic lines, tried in order; the prefixes come first.
struct Decoration {
    QStringView kind;
    bool prefix;
    QStringView icon;
    Tint tint;
};

constexpr Decoration decorations[] = {
    {u"call", true, u"phone.arrow.down.left.fill", Tint::Green},
    {u"lead", true, u"person.crop.circle.badge.plus", Tint::Blue},
    {u"booking", true, u"calendar.badge.clock", Tint::Orange},
    {u"telegram", true, u"paperplane.fill", Tint::Cyan},
    {u"sync", false, u"arrow.triangle.2.circlepath", Tint::Grey},
    {u"error", false, u"exclamationmark.triangle.fill", Tint::Red},
    {u"settings", false, u"gearshape.fill", Tint::Grey},
    {u"queue", false, u"tray.full.fill", Tint::Purple},
    {u"briefing", false, u"person.crop.circle.badge.checkmark", Tint::Teal},
};
constexpr Decoration otherwise = {u"", false, u"sparkles", Tint::Yellow};

// The first matching row wins, so "lead-summary" takes the "lead" row; a kind that no row matches,
// the empty one included, gets the fallback. The reference points into static tables and stays
// valid.
const Decoration& decoration(const QString& kind)
{
    for (const Decoration& row : decorations)
        if (row.prefix ? kind.startsWith(row.kind) : kind == row.kind)
            return row;
    return otherwise;
}

} // namespace

QString autoIcon(const QString& kind) { return decoration(kind).icon.toString(); }

Tint autoTint(const QString& kind) { return decoration(kind).tint; }

QString autoLabel(const QString& kind, const QString& role)
{
    if (kind == u"telegram" || kind == u"telegram-out")
        return role;
    if (kind == u"telegram-reply")
        return QStringLiteral("Tevo · replied to Telegram");
    if (kind == u"briefing")
        return QStringLiteral("Tevo · possible customers");
    if (kind == u"sync")
        return QStringLiteral("Tevo · sync");
    if (kind == u"error")
        return QStringLiteral("Tevo · problem");
    if (kind == u"settings")
        return QStringLiteral("Tevo · settings");
    if (kind == u"queue")
        return QStringLiteral("Tevo · reminder queue");
    // The ending counts here, not the start: "lead-summary" has the lead symbol but this caption,
    // while plain "lead" gets the general one below.
    if (kind.endsWith(u"summary"))
        return QStringLiteral("Tevo · while you were away");
    return QStringLiteral("Tevo · automatic");
}

} // namespace quorvane
