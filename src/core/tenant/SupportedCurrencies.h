#pragma once

#include <QString>

namespace quorvane {

// The currencies the approved catalogue and the assistant preferences accept: exact, case-sensitive.
inline bool isSupportedCurrency(const QString& code)
{
    static const QString supported[] = {QStringLiteral("CAD"), QStringLiteral("USD"), QStringLiteral("INR"),
                                        QStringLiteral("GBP"), QStringLiteral("EUR"), QStringLiteral("AUD")};
    for (const QString& candidate : supported) {
        if (code == candidate)
            return true;
    }
    return false;
}

} // namespace quorvane
