#pragma once

#include "account/web/GuardedPage.h"

namespace quorvane {

// The page of one provider connection. It goes only where the provider navigation rule allows, and a
// request for a new window loads in this page instead.
class ProviderPage final : public GuardedPage {
    Q_OBJECT
public:
    explicit ProviderPage(QWebEngineProfile* profile,
                          std::chrono::milliseconds loadTimeout = WebPage::defaultLoadTimeout,
                          QObject* parent = nullptr);

protected:
    bool allows(const QUrl& address) const override;

private:
    void loadInThisPage(QWebEngineNewWindowRequest& request);
};

} // namespace quorvane
