#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quorvane {

// Which servers the application speaks to as the account server. Header only, so that the web parts,
// which are pinned to the maker's host, need none of the client.
struct AccountHost {
    // The maker's account server, used unless the setting "crm.baseURL" names another.
    static inline const QString defaultBaseURL = QStringLiteral("https://app.quorvane.com");

    // The maker's public host: the default server's host or its bare domain, letter case ignored.
    static bool isPublic(const QString& host)
    {
        const QString primary = QUrl(defaultBaseURL).host().toLower();
        const QString lower = host.toLower();
        return lower == primary || lower == primary.section(u'.', 1);
    }

    // This computer's loopback, the only place plain http is allowed (a mock or test server).
    static bool isLoopback(const QString& host)
    {
        return host == u"127.0.0.1" || host == u"localhost" || host == u"::1";
    }

    // A base address typed by hand, with spaces and tabs around it, as a usable address: https on any
    // host or http on the loopback, with a host and without user information, query or fragment.
    static std::optional<QUrl> checkedBase(const QString& text)
    {
        const QUrl url(trimSpacesAndTabs(text), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment())
            return std::nullopt;
        const QString scheme = url.scheme();
        if (scheme == u"https" || (scheme == u"http" && isLoopback(url.host())))
            return url;
        return std::nullopt;
    }

    // Spaces and tabs only: other white space is part of what was typed.
    static QString trimSpacesAndTabs(const QString& text)
    {
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && (text[start] == u' ' || text[start] == u'\t'))
            ++start;
        while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
            --end;
        return text.mid(start, end - start);
    }
};

} // namespace quorvane
