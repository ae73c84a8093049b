/*
 * Keeps one web page per connection id, made on first use, and lets callers show it, load its
 * connection's address or read its export. Showing, reconnecting and exporting all go through
 * page(), which reports a failed module load in the note and returns null. An export runs a script
 * in the page, and its answer comes back through a callback that writes the outcome to the note.
 */
#include "account/web/Browser.h"

#include "account/web/ExportRead.h"
#include "account/web/ExportScript.h"
#include "account/web/ProviderNavigation.h"
#include "account/web/WebModule.h"
#include "core/workspace/Store.h"
#include "platform/Module.h"

#include <QPointer>

namespace quorvane {

Browser::Browser(QObject* parent)
    : Browser(WebPage::defaultLoadTimeout, parent)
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
    // Cleared here rather than by member destruction, so the callbacks this sets off find
    // m_closing set and the browser's members still alive.
    m_pages.clear();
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

void Browser::needsAttention(const QString& description)
{
    setNote(QStringLiteral("Live access needs attention: ") + description
            + QStringLiteral(". Saved workspace data remains available."));
}

WebPage* Browser::page(const Connection& connection)
{
    const QString key = connection.id.text();
    // Creates an empty entry for an unknown id, filled below or erased again on failure.
    std::unique_ptr<WebPage>& entry = m_pages[key];
    if (!entry) {
        try {
            entry = WebModule::get().providerPage(key, m_loadTimeout,
                                                  [this](const QString& description) { needsAttention(description); });
        } catch (const ModuleError& error) {
            // Leaves no null page in the map; `entry` dangles from here on, so nothing below may
            // use it.
            m_pages.erase(key);
            needsAttention(QString::fromLocal8Bit(error.what()));
            return nullptr;
        }
    }
    return entry.get();
}

ProviderPage* Browser::view(const Connection& connection)
{
    WebPage* shown = page(connection);
    return shown ? shown->page() : nullptr;
}

void Browser::reconnect()
{
    if (!m_current)
        return;
    const QUrl address = ProviderNavigation::parse(m_current->url);
    if (!address.isValid() || address.isEmpty())
        return;
    if (WebPage* shown = page(*m_current))
        shown->open(address);
}

void Browser::readExport(Store& store)
{
    if (!m_current)
        return;
    WebPage* shown = page(*m_current);
    if (!shown)
        return;
    // Made from the connection and address at the start; the callback later hands finish() the
    // address the page has by then.
    const ExportRead read(*m_current, shown->url());
    if (!read.startsOnProvider()) {
        setNote(ExportRead::returnToProvider);
        return;
    }
    // The page lives as long as the browser; the store may not.
    shown->run(ExportScript::source(),
               [self = QPointer<Browser>(this), target = QPointer<Store>(&store), shown, read](const QVariant& answer) {
                   if (self && !self->m_closing && target)
                       self->setNote(read.finish(*target, shown->url(), answer));
               });
}

} // namespace quorvane
