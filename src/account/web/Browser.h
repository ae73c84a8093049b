#pragma once

#include "core/workspace/Connection.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace quorvane {

class ProviderPage;
class Store;
class WebPage;

// The embedded provider browser: one page per connection, each with a persistent website data store
// of its own, so one provider's sign-in survives restarts and is never shared with another
// connection. It reads a page's records export into the local workspace; nothing is sent anywhere.
// Creating the browser loads no web engine: its module loads, and the engine starts, when the first
// page is asked for.
class Browser final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<quorvane::Connection> current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
public:
    explicit Browser(QObject* parent = nullptr);
    // `loadTimeout` bounds how long a reconnect may take to load.
    explicit Browser(std::chrono::milliseconds loadTimeout, QObject* parent = nullptr);
    ~Browser() override;

    const std::optional<Connection>& current() const { return m_current; }
    void setCurrent(const std::optional<Connection>& connection);
    // The one status line; every outcome replaces it and nothing clears it.
    const QString& note() const { return m_note; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // The connection's page: the one made for its id before, or a new one. Nothing when the web module
    // cannot be loaded; the note then says why.
    ProviderPage* view(const Connection& connection);

    // Loads the current connection's address in its page; nothing when there is no current connection
    // or its address does not parse.
    void reconnect();
    // Reads the export of the page shown for the current connection into the store's workspace.
    // Returns at once; the outcome arrives later as the note.
    void readExport(Store& store);

Q_SIGNALS:
    void currentChanged();
    void noteChanged();
    void visibleChanged();

private:
    WebPage* page(const Connection& connection);
    void setNote(const QString& note);
    void needsAttention(const QString& description);

    std::optional<Connection> m_current;
    QString m_note;
    bool m_visible = false;
    std::chrono::milliseconds m_loadTimeout;
    bool m_closing = false;
    // By connection id; entries are never removed.
    std::map<QString, std::unique_ptr<WebPage>> m_pages;
};

} // namespace quorvane
