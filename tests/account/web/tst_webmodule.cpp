#include "WebEngineAvailable.h"
#include "account/web/Browser.h"
#include "account/web/ConnectionPanel.h"
#include "account/web/ExportRead.h"
#include "core/Vault.h"
#include "core/workspace/Store.h"
#include "support/TestMain.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>

#include <dlfcn.h>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
namespace web = quorvane::test::web;

namespace {

bool engineLoaded()
{
    void* engine = dlopen("libQt6WebEngineCore.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (engine)
        dlclose(engine);
    return engine != nullptr;
}

} // namespace

// The program starts without the web engine: the provider browser loads the web module, and with it the
// engine, when its first page is asked for. Like the application, this test links nothing of the
// module and starts the engine after the application object exists.
class WebModuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (const auto reason = web::unavailableReason())
            QSKIP(qPrintable(*reason));
    }

    void engineLoadsWithTheFirstPage()
    {
        QVERIFY(!engineLoaded());
        auto store = std::make_unique<Store>(QStringList{u"--smoke"_s});
        const auto removeFolder = qScopeGuard([&] { QDir(store->vault()->root()).removeRecursively(); });
        Browser browser;
        const Connection unreachable(u"Provider"_s, u"https://crm.provider.invalid/sign-in"_s);
        browser.setCurrent(unreachable);
        ConnectionPanel panel(browser, *store);
        QVERIFY(engineLoaded()); // the panel shows the current connection's page
        auto* view = panel.findChild<QWidget*>(u"connection-web"_s);
        QVERIFY(view && view->inherits("QWebEngineView"));

        QSignalSpy noted(&browser, &Browser::noteChanged);
        browser.reconnect();
        QVERIFY(noted.wait(20000));
        QCOMPARE(browser.note(), u"Live access needs attention: net::ERR_NAME_NOT_RESOLVED. Saved workspace data "
                                 "remains available."_s);
        // The export reader's script runs in the page the engine shows.
        browser.readExport(*store);
        QVERIFY(noted.wait(20000));
        QCOMPARE(browser.note(), ExportRead::noExport);
    }
};

QUORVANE_TEST_MAIN(WebModuleTest)
#include "tst_webmodule.moc"
