#pragma once

#include "WebEngineAvailable.h"

#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <functional>
#include <memory>
#include <optional>

// Shared by the tests that start the web engine.
namespace quorvane::test::web {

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
