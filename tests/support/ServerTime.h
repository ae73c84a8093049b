#pragma once

#include "core/Rfc3339.h"

#include <QString>
#include <QtGlobal>

namespace quorvane::test {

// A server time written in a test; one that does not read stops the test at once.
inline Instant at(const QString& text)
{
    const auto parsed = parseRfc3339(text);
    if (!parsed)
        qFatal("unreadable test time %s", qPrintable(text));
    return *parsed;
}

} // namespace quorvane::test
