#pragma once

#include "account/CRMRecords.h"
#include "account/CallDirection.h"
#include "testwindow/CallsAvailability.h"

#include <QString>

// What the calls page and its detail sheet show, as plain values, tested without a window.
namespace quorvane::callsWorkspace {

// The server's status word as it came; "Unknown" without one.
QString outcomeText(const CRMCall& call);

// What stands in place of the play button for a call without a recording. Only the exact word
// "declined" names the caller's refusal; any other consent text says nothing about why.
QString noRecordingText(const CRMCall& call);

// A transcript speaker with every word capitalised: "tevo" reads "Tevo", "caller" reads "Caller".
QString speakerLabel(const QString& speaker);

// The account belongs to Pellaton Auto. Only the letters of the company name count, so spacing,
// digits and punctuation ("PELLATON-AUTO", "Pellaton Auto 2") do not hide it.
bool isPellaton(const QString& companyName);

// The title of the page's one panel in that state; a ready page names the tab shown.
QString panelTitle(const CallsAvailability& state, CallDirection direction);

// "Refresh" waits for a running load, and has nothing to load without a session or SAMPLE mode.
bool canRefresh(const CallsAvailability& state, bool signedIn, bool sampleMode);

// The caption above a ready list: the count of every loaded call, both tabs together.
QString loadedCaption(qsizetype records);
// The notice on calls left out of both tabs; empty when there are none.
QString unknownSourceNotice(qsizetype count);
// The empty state of a tab without calls: "No incoming calls".
QString noCallsTitle(CallDirection direction);

// The sheet's title.
QString detailTitle(bool isSample);
// The play button's title: fetching, playing, or which recording a press would start.
QString playTitle(bool audioBusy, bool playing, bool isSample);
// Where the audio comes from, under the play button.
QString recordingNote(bool isSample);

} // namespace quorvane::callsWorkspace
