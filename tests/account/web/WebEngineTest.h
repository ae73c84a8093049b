#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>

// Shared by the tests that start the web engine.
namespace quorvane::test::web {

// Web views and the GL contexts share one context; this must be set before the application exists.
inline const bool sharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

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

// Runs `start` and waits until the page has finished the load it began.
inline bool load(QWebEnginePage& page, const std::function<void()>& start, bool expectSuccess = true)
{
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    start();
    if (!finished.wait(20000))
        return false;
    return finished.takeFirst().at(0).toBool() == expectSuccess;
}

// The value of a script run in the page's own (main) JavaScript world.
inline QVariant evaluate(QWebEnginePage& page, const QString& script, quint32 world = QWebEngineScript::MainWorld)
{
    // Shared with the callback, which may still arrive after a timed-out wait.
    auto result = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, world, [result](const QVariant& value) { *result = value; });
    if (!QTest::qWaitFor([&] { return result->has_value(); }, 20000))
        return {};
    return **result;
}

} // namespace quorvane::test::web
