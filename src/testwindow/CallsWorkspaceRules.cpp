/*
 * Turns call records, availability states and flags into the wording of the calls page, and
 * decides whether a refresh may run and whether a company name matches one particular account. The
 * functions keep no state and touch no widgets, so the page can call them on each redraw.
 */
#include "testwindow/CallsWorkspaceRules.h"

#include "core/Capitalized.h"

namespace quorvane::callsWorkspace {

// Only a missing status becomes "Unknown"; an empty status word stays empty.
QString outcomeText(const CRMCall& call) { return call.status.value_or(QStringLiteral("Unknown")); }

QString noRecordingText(const CRMCall& call)
{
    // The consent may be absent, so it is tested before its text is read.
    const bool declined = call.consent && call.consent->text == QStringLiteral("declined");
    return declined ? QStringLiteral("No recording: caller declined consent.")
                    : QStringLiteral("No recording available.");
}

QString speakerLabel(const QString& speaker) { return capitalized(speaker); }

bool isPellaton(const QString& companyName)
{
    QString letters;
    // Going through UCS-4 keeps a letter outside the basic plane whole, where a walk over QChar
    // would meet two surrogates. The comparison at the end is exact, so an extra word such as
    // "Inc" adds letters and fails it.
    for (const char32_t c : companyName.toLower().toUcs4()) {
        if (QChar::isLetter(c))
            letters.append(QString::fromUcs4(&c, 1));
    }
    return letters == u"pellatonauto";
}

QString panelTitle(const CallsAvailability& state, CallDirection direction)
{
    switch (state.kind()) {
    case CallsAvailability::Case::signedOut:
        return QStringLiteral("Connect your call history");
    case CallsAvailability::Case::loading:
        return QStringLiteral("Call history");
    case CallsAvailability::Case::notDeployed:
        return QStringLiteral("Calling backend not deployed yet");
    case CallsAvailability::Case::ready:
        return direction.rawValue() + QStringLiteral(" calls");
    case CallsAvailability::Case::failed:
        break;
    }
    return QStringLiteral("Call history unavailable");
}

bool canRefresh(const CallsAvailability& state, bool signedIn, bool sampleMode)
{
    // A failed or not deployed state can be refreshed again; loading blocks it whatever the two
    // flags say.
    return state.kind() != CallsAvailability::Case::loading && (signedIn || sampleMode);
}

QString loadedCaption(qsizetype records)
{
    return QStringLiteral(
               "Showing the newest %1 loaded calls across both directions. API v1 is limited to 100; this is "
               "not the full archive.")
        .arg(records);
}

QString unknownSourceNotice(qsizetype count)
{
    if (count < 1)
        return {};
    return QString::number(count)
           + QStringLiteral(" call(s) have an unrecognized direction and are not included in these tabs.");
}

QString noCallsTitle(CallDirection direction)
{
    return QStringLiteral("No ") + direction.rawValue().toLower() + QStringLiteral(" calls");
}

QString detailTitle(bool isSample)
{
    return isSample ? QStringLiteral("SAMPLE call detail") : QStringLiteral("Call detail");
}

QString playTitle(bool audioBusy, bool playing, bool isSample)
{
    // The order decides: audio still being fetched hides the playing title, and both come before
    // the sample choice.
    if (audioBusy)
        return QStringLiteral("Loading audio…");
    if (playing)
        return QStringLiteral("Stop playback");
    return isSample ? QStringLiteral("Play SAMPLE test tone") : QStringLiteral("Play recording");
}

QString recordingNote(bool isSample)
{
    return isSample
               ? QStringLiteral("Synthetic 0.3-second test tone; no real customer audio.")
               : QStringLiteral(
                   "Recording fetched through the authenticated CRM media endpoint. No public provider URL is used.");
}

} // namespace quorvane::callsWorkspace
