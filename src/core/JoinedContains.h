#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace quorvane {

// Whether `search` (empty matches all) is found, ignoring case, in the parts joined by single spaces.
// A search without a space cannot span the spaces that join the parts, so each part is then searched
// as it is: a search field's keystroke joins no text for each of thousands of rows.
bool joinedContains(std::initializer_list<QStringView> parts, const QString& search);

} // namespace quorvane
