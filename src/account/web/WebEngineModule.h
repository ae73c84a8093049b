#pragma once

#include "account/web/WebModule.h"

namespace quorvane {

// The web module's side of WebModule: pages, views and editing commands of Qt WebEngine.
class WebEngineModule final : public WebModule {
public:
    std::unique_ptr<WebPage> providerPage(const QString& storageName, std::chrono::milliseconds loadTimeout,
                                          std::function<void(const QString&)> failed) override;
    QWidget* view(ProviderPage* page, QWidget* parent) override;
    void edit(QWidget* view, Edit command) override;
};

} // namespace quorvane

// The module's entry: the one WebEngineModule.
extern "C" Q_DECL_EXPORT quorvane::WebModule* quorvane_web_module();
