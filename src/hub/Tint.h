#pragma once

namespace quorvane {

// The named colours of icons and captions. The hub only names them; the design kit maps each name to
// its colour in one place, so a feed row and a chat caption of the same tint always match.
enum class Tint { blue, green, teal, orange, yellow, red, purple, cyan, grey, white, secondary, tertiary };

} // namespace quorvane
