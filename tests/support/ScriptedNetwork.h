#pragma once

#include "account/CRMError.h"
#include "account/CatalogueFetcher.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <optional>

namespace quorvane::test {

// One scripted answer of the network, per address as the page was asked for (the Host header's name).
struct ScriptedPage {
    int status = 200;
    QByteArray type = "text/html; charset=utf-8"; // empty: no Content-Type
    std::optional<qint64> declared;               // Content-Length
    QList<QByteArray> chunks;                     // the body, one chunk per turn of the event loop
    QUrl location;                                // a redirect when set
    bool hold = false;                            // stalls after the first chunk until aborted
};

// The pages, the host table and what the fetcher asked for. The network resolves no names: a host's
// pages are served only to requests made to an address of its first lookup, with its name in Host.
struct Script {
    QHash<QUrl, ScriptedPage> pages;
    QHash<QString, QList<QHostAddress>> hosts;
    // What a host resolves to from its second lookup on, as a rebinding name server answers.
    QHash<QString, QList<QHostAddress>> rebound;
    // Addresses that refuse every connection.
    QList<QHostAddress> down;
    // Each request as the page it asked for: the URL names the host of its Host header.
    QList<QNetworkRequest> requests;
    // The address each request went to; a null address for a request that named a host instead.
    QList<QHostAddress> addresses;
    QStringList lookups;
    qint64 bytesRead = 0;
    int chunksSent = 0;
    int managersAlive = 0;

    void page(const QString& url, ScriptedPage page) { pages.insert(QUrl(url), std::move(page)); }
    void host(const QString& name, const QStringList& addresses) { hosts.insert(name, parsed(addresses)); }
    void rebind(const QString& name, const QStringList& addresses) { rebound.insert(name, parsed(addresses)); }
    static QList<QHostAddress> parsed(const QStringList& addresses)
    {
        QList<QHostAddress> list;
        for (const QString& address : addresses)
            list.append(QHostAddress(address));
        return list;
    }

    CatalogueFetcher::Transport transport();
};

class ScriptedReply final : public QNetworkReply {
public:
    ScriptedReply(Script& script, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent)
        , m_script(script)
    {
        setRequest(request);
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        later([this] { answer(); });
    }

    void abort() override
    {
        if (isFinished())
            return;
        end(OperationCanceledError, QStringLiteral("Operation canceled"));
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_buffer.size() + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_buffer.size());
        std::copy_n(m_buffer.constData(), n, data);
        m_buffer.remove(0, n);
        m_script.bytesRead += n;
        return n;
    }

private:
    void later(std::function<void()> step)
    {
        QTimer::singleShot(0, this, [this, step = std::move(step)] {
            if (!isFinished())
                step();
        });
    }

    void end(NetworkError error = NoError, const QString& text = QString())
    {
        if (error != NoError) {
            setError(error, text);
            Q_EMIT errorOccurred(error);
        }
        setFinished(true);
        Q_EMIT finished();
    }

    void answer()
    {
        const QUrl url = request().url();
        setUrl(url);
        const QHostAddress address(url.host());
        if (address.isNull())
            return end(HostNotFoundError, QStringLiteral("Host %1 not found").arg(url.host()));
        QUrl asked = url;
        asked.setHost(QString::fromLatin1(request().rawHeader("Host")).section(u':', 0, 0));
        const auto found = m_script.pages.constFind(asked);
        if (found == m_script.pages.constEnd() || !m_script.hosts.value(asked.host()).contains(address)
            || m_script.down.contains(address))
            return end(ConnectionRefusedError, QStringLiteral("Connection refused"));
        const ScriptedPage& page = *found;
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, page.status);
        setHeader(QNetworkRequest::ContentTypeHeader,
                  page.type.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(page.type)));
        setHeader(QNetworkRequest::ContentLengthHeader, page.declared ? QVariant(*page.declared) : QVariant());
        if (page.location.isValid())
            setRawHeader("Location", page.location.toEncoded());
        Q_EMIT metaDataChanged();
        if (!isFinished())
            later([this, page] { send(page, 0); });
    }

    void send(const ScriptedPage& page, qsizetype chunk)
    {
        if (chunk == page.chunks.size()) {
            if (page.status >= 400)
                return end(ContentNotFoundError, QStringLiteral("Error transferring - server replied: Not Found"));
            return end();
        }
        m_buffer.append(page.chunks[chunk]);
        ++m_script.chunksSent;
        Q_EMIT readyRead();
        if (page.hold || isFinished())
            return;
        later([this, page, chunk] { send(page, chunk + 1); });
    }

    Script& m_script;
    QByteArray m_buffer;
};

class ScriptedManager final : public QNetworkAccessManager {
public:
    explicit ScriptedManager(Script& script)
        : m_script(script)
    {
        ++m_script.managersAlive;
    }
    ~ScriptedManager() override { --m_script.managersAlive; }

protected:
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        QUrl asked = request.url();
        m_script.addresses.append(QHostAddress(asked.host()));
        if (request.hasRawHeader("Host"))
            asked.setHost(QString::fromLatin1(request.rawHeader("Host")).section(u':', 0, 0));
        QNetworkRequest recorded(request);
        recorded.setUrl(asked);
        m_script.requests.append(recorded);
        return new ScriptedReply(m_script, request, this);
    }

private:
    Script& m_script;
};

inline CatalogueFetcher::Transport Script::transport()
{
    return {
        [this] { return std::make_unique<ScriptedManager>(*this); },
        [this](QString host) -> QCoro::Task<QList<QHostAddress>> {
            lookups.append(host);
            if (lookups.count(host) > 1 && rebound.contains(host))
                co_return rebound.value(host);
            const auto found = hosts.constFind(host);
            if (found == hosts.constEnd())
                throw TransferError(QStringLiteral("Host %1 not found").arg(host));
            co_return *found;
        },
    };
}

} // namespace quorvane::test
