#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace quorvane {

// Text lengths as the user perceives them: extended grapheme clusters by ICU's character break
// iterator (Qt's boundary finder splits a spacing mark from a space before it), never UTF-16 units.
namespace graphemes {

qsizetype count(QStringView text);
// The first `limit` user-perceived characters of `text` (all of it when shorter).
QString prefix(QStringView text, qsizetype limit);
// Every user-perceived character of `text` in order, as views into it.
QList<QStringView> clusters(QStringView text);

} // namespace graphemes

} // namespace quorvane
