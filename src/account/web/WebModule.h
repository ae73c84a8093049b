#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

namespace quorvane {

class ProviderPage;

// One provider connection's page of the web engine, with the persistent profile it lives in.
class WebPage {
public:
    // How long a load may take unless the page is told otherwise.
    static constexpr std::chrono::milliseconds defaultLoadTimeout = std::chrono::seconds(60);

    // The page goes first, then its profile.
    virtual ~WebPage() = default;

    virtual ProviderPage* page() = 0;
    virtual QUrl url() const = 0;
    // Loads an address; a load that has not finished within the page's load timeout is stopped.
    virtual void open(const QUrl& address) = 0;
    // Runs `script` in the page's application world; `answer` receives its value.
    virtual void run(const QString& script, std::function<void(const QVariant&)> answer) = 0;
};

// What the rest of the program asks of the web engine. The engine and the libraries it pulls in (Qt
// Quick, QML, Chromium) are most of what the program would link, and nothing shows a web page at
// start, so they live in a module of their own, loaded the first time one of these is asked for.
class WebModule {
public:
    enum class Edit { undo, cut, copy, paste, selectAll };

    // The module, loaded on the first call. Throws ModuleError when it cannot be loaded.
    static WebModule& get();

    // A provider connection's page in a persistent profile named `storageName` (cookies, storage and
    // sign-ins kept on disk, every download cancelled); `failed` hears why a load failed.
    virtual std::unique_ptr<WebPage> providerPage(const QString& storageName, std::chrono::milliseconds loadTimeout,
                                                  std::function<void(const QString&)> failed) = 0;
    // A view that shows `page` and never owns it, so the page, its sign-in and its history outlive
    // every view of it.
    virtual QWidget* view(ProviderPage* page, QWidget* parent) = 0;
    // Runs an editing command in `view`, a web view of this module.
    virtual void edit(QWidget* view, Edit command) = 0;

protected:
    ~WebModule() = default;
};

} // namespace quorvane
