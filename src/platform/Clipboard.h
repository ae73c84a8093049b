#pragma once

#include <QString>

namespace quorvane {

// The general pasteboard as the owner's copies use it: every copy clears it first, then puts one
// plain-text string on it, so nothing of an earlier copy (an image, rich text) lingers beside it.
class Clipboard {
public:
    Clipboard() = delete;

    static void copy(const QString& text);
};

} // namespace quorvane
