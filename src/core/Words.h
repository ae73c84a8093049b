#pragma once

#include <QString>

namespace quorvane {

// Each word with its first letter upper case and the rest lower case ("no-answer" → "No-answer",
// "IN PROGRESS" → "In Progress"). Words are split at white space only, which keeps every other
// character, the spacing included, as it was.
QString capitalizedWords(const QString& text);

} // namespace quorvane
