#pragma once

namespace quorvane {

// The closed set of colour names that rules hand to views (feed events, tags, statuses, chat lines).
// Logic below the views picks a name; the design kit alone turns a name into a colour.
enum class Tint {
    Blue,
    Green,
    Teal,
    Orange,
    Yellow,
    Red,
    Purple,
    Cyan,
    Grey,
    White,
    Secondary,
    Tertiary,
};

} // namespace quorvane
