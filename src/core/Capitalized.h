#pragma once

#include <QString>

namespace quorvane {

// Every word capitalised: its first letter upper case, its other letters lower case. Words are the runs
// between white space, which is kept as it is ("oil change" → "Oil Change", "GOOGLE ADS" → "Google Ads").
QString capitalized(QString text);

} // namespace quorvane
