#pragma once

#include "platform/UrlOpener.h"

namespace quorvane {

// The desktop's default handler for an address.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace quorvane
