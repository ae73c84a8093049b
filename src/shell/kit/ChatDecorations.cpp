/*
 * Maps an entry's kind to its icon, tint and label through three separate chains of tests. In each
 * the first match wins, and a kind that matches nothing gets the sparkles, yellow and the
 * automatic label. A new kind therefore has to be considered in all three.
 */
#include "shell/kit/ChatDecorations.h"

namespace quorvane {

QString autoIcon(const QString& kind)
{
    if (kind.startsWith(u"call"))
        return QStringLiteral("phone.arrow.down.left.fill");
    if (kind.startsWith(u"lead"))
        return QStringLiteral("person.crop.circle.badge.plus");
    if (kind.startsWith(u"booking"))
        return QStringLiteral("calendar.badge.clock");
    // A prefix test covers a whole family, so "telegram", "telegram-out" and "telegram-reply"
    // share this icon, while kinds such as "sync" must match exactly.
    if (kind.startsWith(u"telegram"))
        return QStringLiteral("paperplane.fill");
    if (kind == u"sync")
        return QStringLiteral("arrow.triangle.2.circlepath");
    if (kind == u"error")
        return QStringLiteral("exclamationmark.triangle.fill");
    if (kind == u"settings")
        return QStringLiteral("gearshape.fill");
    if (kind == u"queue")
        return QStringLiteral("tray.full.fill");
    if (kind == u"briefing")
        return QStringLiteral("person.crop.circle.badge.checkmark");
    return QStringLiteral("sparkles");
}

Tint autoTint(const QString& kind)
{
    if (kind.startsWith(u"call"))
        return Tint::Green;
    if (kind.startsWith(u"lead"))
        return Tint::Blue;
    if (kind.startsWith(u"booking"))
        return Tint::Orange;
    if (kind.startsWith(u"telegram"))
        return Tint::Cyan;
    if (kind == u"error")
        return Tint::Red;
    if (kind == u"queue")
        return Tint::Purple;
    if (kind == u"briefing")
        return Tint::Teal;
    if (kind == u"sync" || kind == u"settings")
        return Tint::Grey;
    return Tint::Yellow;
}

QString autoLabel(const QString& kind, const QString& role)
{
    // The role is used for these two exact kinds alone; "telegram-reply" passes on to its own
    // label below.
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
    // Tested by its ending, so a kind such as "call-summary" gets this label while its icon and
    // tint still come from the "call" prefix.
    if (kind.endsWith(u"summary"))
        return QStringLiteral("Tevo · while you were away");
    return QStringLiteral("Tevo · automatic");
}

} // namespace quorvane
