#pragma once

#include <QString>
#include <QVariant>

namespace quorvane {

// The script that reads a provider page's records export, and what its answer means. The script only
// reads the document: it submits, clicks and changes nothing. It runs in a JavaScript world of its
// own, so the page's scripts can neither see it nor replace the functions it calls.
class ExportScript {
public:
    // The export element's text may be at most this many UTF-16 units; a longer one counts as none.
    static constexpr qsizetype maximumLength = 1'000'000;
    // A page asking for a password, a captcha, a challenge or a one-time code is never read.
    static const QString blockedSelector;

    static QString source();

    struct Answer {
        enum class Kind {
            Payload,  // text: the export element's text
            NoExport, // blocked, no export element, too long, or an answer of any other shape
            Failed,   // text: the script's error description
        };
        Kind kind;
        QString text;
    };
    // The answer arrives from the page process, so its shape and size are checked again here.
    static Answer read(const QVariant& result);
};

} // namespace quorvane
