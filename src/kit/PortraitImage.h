#pragma once

#include <QImage>

namespace quorvane::kit {

// The "tevo-cat" portrait, read once and kept for the life of the process. A null image when the
// resource is missing or unreadable; that is never retried. Safe to call from any thread.
const QImage& portraitImage();

// Starts reading the portrait on a thread of its own, so that the first frame, which shows it, does not
// wait for the decoding while the window is built. Needs the application object.
void readPortraitAhead();

} // namespace quorvane::kit
