/*
 * Adds and removes lead sources, with the password in the system keychain and the other details in
 * the source list, tied together by the source's id. Both operations suspend on the keychain, so
 * they take their arguments by value and check afterwards that the hub still exists and the
 * identity is the same before touching any state.
 */
#include "account/CRMError.h"
#include "hub/LiveHub.h"

#include <QPointer>
#include <QUrl>

namespace quorvane {

namespace {

const QString sourceService = QStringLiteral("com.quorvane.desktop.source");

} // namespace

// A returned text is the message for the form. Nothing is returned on success, and also when the
// hub or the identity went away during the wait.
QCoro::Task<std::optional<QString>> LiveHub::addSource(QString name, QString url, QString username, QString password)
{
    const QUrl address(url, QUrl::StrictMode);
    // The address is kept in clear settings, so one carrying a user name or password is refused too.
    if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty() || !address.userInfo().isEmpty())
        co_return QStringLiteral("Use the software's https:// sign-in address.");
    if (username.isEmpty() || password.isEmpty())
        co_return QStringLiteral("Enter the username and password Tevo should use.");

    const SourceConnection source{Uuid::create(), name.isEmpty() ? address.host() : name, url, username,
                                  Instant::now()};
    const QString account = source.id.text();
    const QPointer<LiveHub> self(this);
    const QString identity = m_identity;
    try {
        // The password goes first: if saving it fails, no source is listed without one.
        co_await m_keychain.save(password, sourceService, account);
    } catch (const CRMError&) {
        co_return QStringLiteral("System keychain could not save the password.");
    }
    if (!self)
        co_return std::nullopt;
    if (m_identity != identity) {
        // The form belonged to the previous identity: keep no password that no list names.
        co_await m_keychain.remove(sourceService, account);
        co_return std::nullopt;
    }

    // Copied only after the wait, so a source added or removed meanwhile is not undone.
    Sources sources = m_sources;
    sources.append(source);
    publish(m_sources, sources, &LiveHub::sourcesChanged);
    persistSources();
    postLocal(localEvent(QStringLiteral("link"), Tint::Blue, QStringLiteral("Connected ") + source.name,
                         QStringLiteral("Password saved in system keychain"), QStringLiteral("Lead Sources")));
    setToast(QStringLiteral("Saved ") + source.name);
    co_return std::nullopt;
}

QCoro::Task<> LiveHub::removeSource(SourceConnection source)
{
    const QPointer<LiveHub> self(this);
    const QString identity = m_identity;
    co_await m_keychain.remove(sourceService, source.id.text());
    if (!self || m_identity != identity)
        co_return;

    Sources sources = m_sources;
    // Matched by id, so sources sharing a name stay apart.
    sources.removeIf([&source](const SourceConnection& kept) { return kept.id == source.id; });
    publish(m_sources, sources, &LiveHub::sourcesChanged);
    persistSources();
    setToast(QStringLiteral("Removed ") + source.name);
}

} // namespace quorvane
