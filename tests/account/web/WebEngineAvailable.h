#pragma once

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

#include <unistd.h>

#include <optional>

namespace quorvane::test::web {

// Why the engine cannot start here, if it cannot. Run as root (as CI does), its sandbox refuses to
// start, and these tests load only their own fixture pages, so it is switched off as `./run` does.
inline std::optional<QString> unavailableReason()
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const QString helper = qEnvironmentVariableIsSet("QTWEBENGINE_PROCESS_PATH")
                               ? qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH")
                               : QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)
                                     + QStringLiteral("/QtWebEngineProcess");
    if (!QFileInfo(helper).isExecutable())
        return QStringLiteral("the web engine's helper process is not installed at ") + helper;
    return std::nullopt;
}

} // namespace quorvane::test::web
