#pragma once

#include <QImage>

#include <future>

namespace quorvane::kit {

// The "tevo-cat" portrait, read once and kept for the life of the process. A null image when the
// resource is missing or unreadable; that is never retried. Safe to call from any thread.
const QImage& portraitImage();

// Starts reading the portrait on a thread of its own, so that the first frame, which shows it, does not
// wait for the decoding while the window is built. Needs the application object.
void readPortraitAhead();

// The portrait scaled smoothly to fit `pixels` square, made on a thread of its own once the portrait
// is read: the artwork is large, and scaling it down takes several milliseconds. Each size is made
// once and shared. A null image when the portrait is. Safe to call from any thread.
std::shared_future<QImage> portraitFace(int pixels);

} // namespace quorvane::kit
