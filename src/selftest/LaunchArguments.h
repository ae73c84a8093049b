#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quorvane {

// The launch arguments without the program's name. Flags match whole arguments, spelled exactly.
QStringList launchArguments();

// The argument after the first one equal to `flag`; nothing when the flag is absent or the last argument.
std::optional<QString> arg(QStringView flag, const QStringList& arguments = launchArguments());

// The opening of every self-test run: true, with `started` set, when `flag` is given and no run that
// shares this once-flag has begun; otherwise false and nothing changes.
bool startOnce(bool& started, QStringView flag, const QStringList& arguments = launchArguments());

// A mock server's base address: it parses strictly as a URL with a scheme and a host, and the host is
// exactly "127.0.0.1" or "localhost" (hosts compare as the URL normalises them, so "LOCALHOST" is
// "localhost"; the IPv6 loopback is refused). A non-empty `scheme` must match as well.
bool isLocalMock(const QString& base, QStringView scheme = {});

} // namespace quorvane
