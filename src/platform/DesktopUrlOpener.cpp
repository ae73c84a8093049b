/*
 * Passes addresses to QDesktopServices and drops its result, so callers learn of no failure.
 */
#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace quorvane {

void DesktopUrlOpener::open(const QUrl& url) { QDesktopServices::openUrl(url); }

} // namespace quorvane
