#pragma once

#include <QImage>

namespace quorvane::kit {

// The "tevo-cat" portrait, read on first use and kept for the life of the process. A null image when
// the resource is missing or unreadable; that is never retried. Safe to call from any thread.
const QImage& portraitImage();

} // namespace quorvane::kit
