/*
 * Implements the web module's interface on top of Qt WebEngine. providerPage() hands out a page
 * bundled with its own profile, view() puts such a page on screen, and edit() passes a command to
 * the page a view shows. The exported function at the end is the way in: WebModule looks it up by
 * name after loading the library.
 */
#include "account/web/WebEngineModule.h"

#include "account/web/BrowserView.h"
#include "account/web/ProviderPage.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace quorvane {

namespace {

// Owns a profile and the one page living in it, and forwards the calls of WebPage to that page.
class ProfilePage final : public WebPage {
public:
    ProfilePage(const QString& storageName, std::chrono::milliseconds loadTimeout,
                std::function<void(const QString&)> failed)
        : m_profile(GuardedPage::persistentProfile(storageName))
        , m_page(std::make_unique<ProviderPage>(m_profile.get(), loadTimeout))
    {
        // The page is sender and context at once, so the callback is dropped with the page and
        // must stay callable until then.
        QObject::connect(m_page.get(), &GuardedPage::loadFailed, m_page.get(), std::move(failed));
    }

    ProviderPage* page() override { return m_page.get(); }
    QUrl url() const override { return m_page->url(); }
    void open(const QUrl& address) override { m_page->open(address); }
    void run(const QString& script, std::function<void(const QVariant&)> answer) override
    {
        // The application world shares the document with the page's scripts but not their
        // variables or functions, so a function they redefine does not affect this script.
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(answer));
    }

private:
    // The profile is declared first so that it goes last: a profile must outlive its page.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<ProviderPage> m_page;
};

} // namespace

std::unique_ptr<WebPage> WebEngineModule::providerPage(const QString& storageName,
                                                       std::chrono::milliseconds loadTimeout,
                                                       std::function<void(const QString&)> failed)
{
    return std::make_unique<ProfilePage>(storageName, loadTimeout, std::move(failed));
}

QWidget* WebEngineModule::view(ProviderPage* page, QWidget* parent) { return new BrowserView(page, parent); }

void WebEngineModule::edit(QWidget* view, Edit command)
{
    // A null pointer or a widget of another kind makes the cast give null, and the command is then
    // ignored.
    auto* web = qobject_cast<QWebEngineView*>(view);
    if (!web)
        return;
    QWebEnginePage::WebAction action = QWebEnginePage::Undo;
    switch (command) {
    case Edit::undo:
        action = QWebEnginePage::Undo;
        break;
    case Edit::cut:
        action = QWebEnginePage::Cut;
        break;
    case Edit::copy:
        action = QWebEnginePage::Copy;
        break;
    case Edit::paste:
        action = QWebEnginePage::Paste;
        break;
    case Edit::selectAll:
        action = QWebEnginePage::SelectAll;
        break;
    }
    web->triggerPageAction(action);
}

} // namespace quorvane

quorvane::WebModule* quorvane_web_module()
{
    // Built on the first call and kept until the program ends, so callers share this object and
    // must not delete it.
    static quorvane::WebEngineModule module;
    return &module;
}
