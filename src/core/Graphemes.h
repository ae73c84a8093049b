#pragma once

#include <QString>

namespace quorvane {

// Text lengths as the user perceives them: extended grapheme clusters, never UTF-16 units.
namespace graphemes {

qsizetype count(QStringView text);
// The first `limit` user-perceived characters of `text` (all of it when shorter).
QString prefix(QStringView text, qsizetype limit);

} // namespace graphemes

} // namespace quorvane
