#pragma once

#include "core/InlineOptional.h"

#include <QString>

namespace quorvane {

// A text is absent as a null QString. A present empty text is an empty QString that is not null, so a
// null one given as a value (QString(), a cleared text) is kept as present and empty, as with
// std::optional<QString>; only std::nullopt or reset() makes the text absent.
template <>
struct InlineAbsence<QString> {
    static QString absent() { return QString(); }
    static bool isAbsent(const QString& text) { return text.isNull(); }
    static void makePresent(QString& text)
    {
        if (text.isNull())
            text = QStringLiteral("");
    }
};

// An optional text in the size of a QString.
using OptionalText = InlineOptional<QString>;

} // namespace quorvane
