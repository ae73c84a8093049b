#include "account/web/Browser.h"

#include "account/web/ExportRead.h"
#include "account/web/ExportScript.h"
#include "account/web/ProviderNavigation.h"
#include "account/web/ProviderPage.h"
#include "core/workspace/Store.h"

#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace quorvane {

struct Browser::WebView {
    // The profile is declared first so that it goes last: a profile must outlive its page.
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<ProviderPage> page;
};

Browser::Browser(QObject* parent)
    : Browser(GuardedPage::defaultLoadTimeout, parent)
{
}

Browser::Browser(std::chrono::milliseconds loadTimeout, QObject* parent)
    : QObject(parent)
    , m_loadTimeout(loadTimeout)
{
}

Browser::~Browser()
{
    // Closing a page answers its pending reads with nothing while the page is half destroyed; those
    // answers are no outcome and must not touch the page.
    m_closing = true;
    m_views.clear();
}

void Browser::setCurrent(const std::optional<Connection>& connection)
{
    if (connection == m_current)
        return;
    m_current = connection;
    Q_EMIT currentChanged();
}

void Browser::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged();
}

void Browser::setNote(const QString& note)
{
    // Announced on every outcome, also one that repeats the last.
    m_note = note;
    Q_EMIT noteChanged();
}

ProviderPage* Browser::view(const Connection& connection)
{
    const QString key = connection.id.text();
    auto& entry = m_views[key];
    if (!entry) {
        entry = std::make_unique<WebView>();
        entry->profile = GuardedPage::persistentProfile(key);
        entry->page = std::make_unique<ProviderPage>(entry->profile.get(), m_loadTimeout);
        connect(entry->page.get(), &GuardedPage::loadFailed, this, [this](const QString& description) {
            setNote(QStringLiteral("Live access needs attention: ") + description
                    + QStringLiteral(". Saved workspace data remains available."));
        });
    }
    return entry->page.get();
}

void Browser::reconnect()
{
    if (!m_current)
        return;
    const QUrl address = ProviderNavigation::parse(m_current->url);
    if (!address.isValid() || address.isEmpty())
        return;
    view(*m_current)->open(address);
}

void Browser::readExport(Store& store)
{
    if (!m_current)
        return;
    ProviderPage* page = view(*m_current);
    const ExportRead read(*m_current, page->url());
    if (!read.startsOnProvider()) {
        setNote(ExportRead::returnToProvider);
        return;
    }
    // The page lives as long as the browser; the store may not.
    page->runJavaScript(
        ExportScript::source(), QWebEngineScript::ApplicationWorld,
        [self = QPointer<Browser>(this), target = QPointer<Store>(&store), page, read](const QVariant& answer) {
            if (self && !self->m_closing && target)
                self->setNote(read.finish(*target, page->url(), answer));
        });
}

} // namespace quorvane
