/*
 * Pure functions from plain values to the sidebar's row height, the connection bar's texts and a
 * time zone; they keep no state.
 */
#include "testwindow/WorkspaceRules.h"

#include "core/DateTexts.h"

#include <QStringList>

#include <algorithm>

namespace quorvane::workspace {

// Height 700 gives 470 / 9 − 6 ≈ 46.2. The lower bound is reached at 635 and the upper one at 761,
// so rows change size only between those heights.
double rowHeight(double height) { return std::clamp((height - 230.0) / 9.0 - 6.0, 39.0, 53.0); }

BarText barText(const BarState& state, const QTimeZone& zone)
{
    BarText text;
    const bool partial = !state.issues.isEmpty();
    if (state.signedIn)
        text.dot = partial ? BarText::Dot::orange : BarText::Dot::green;
    QString status;
    // Demo outranks the sign-in state in the title only. Signed in with demo set and one issue,
    // the bar reads SAMPLE while the dot is orange and the detail lists the issue.
    if (state.demo)
        status = QStringLiteral("SAMPLE");
    else if (state.signedIn)
        status = partial ? QStringLiteral("Partial") : QStringLiteral("Live");
    else
        status = QStringLiteral("Offline");
    text.title = QStringLiteral("Data status · ") + status;
    // Issues {b: late, a: denied} become "a: denied · b: late"; signed in without issues, the
    // detail stays empty.
    if (state.signedIn) {
        QStringList entries; // QMap keeps its keys in ascending order
        for (auto entry = state.issues.cbegin(); entry != state.issues.cend(); ++entry)
            entries.append(entry.key() + QStringLiteral(": ") + entry.value());
        text.detail = entries.join(QStringLiteral(" · "));
    } else {
        text.detail = QStringLiteral("Sign in to load your account. Local workspace only.");
    }
    if (state.lastRefresh)
        text.refreshed = QStringLiteral("Refreshed ") + DateTexts(zone).standardTime(*state.lastRefresh)
                         + (state.refreshing ? QStringLiteral(" · Updating…") : QStringLiteral(" · Updates every 60s"));
    return text;
}

QTimeZone zone(const QString& name)
{
    // An unknown name gives an invalid zone rather than an error, hence the test.
    QTimeZone named(name.toUtf8());
    return named.isValid() ? named : QTimeZone::systemTimeZone();
}

} // namespace quorvane::workspace
