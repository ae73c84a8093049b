#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

namespace quorvane {

// Whether `search` (empty matches all) is found, ignoring case, in the parts joined by single spaces.
// A search without a space cannot span the spaces that join the parts, so each part is then searched
// as it is: a search field's keystroke joins no text for each of thousands of rows.
bool joinedContains(std::initializer_list<QStringView> parts, const QString& search);

// The parts joined by single spaces and case-folded, made once for a search over many rows: a keystroke
// then folds only what was typed.
QString joinedFolded(std::initializer_list<QStringView> parts);
// What was typed, folded to search text made by joinedFolded(); found there (`contains()`, case as it
// is) exactly when joinedContains() finds it in the parts. Nothing for a search holding half of a
// surrogate pair, which a case-insensitive search matches against the whole pair: the caller then
// searches the parts.
std::optional<QString> foldedSearch(const QString& search);

} // namespace quorvane
