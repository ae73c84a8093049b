#pragma once

#include "../account/MockAccount.h"
#include "../hub/HubWorld.h"

#include "account/AccountSession.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "shell/Palette.h"

#include <QApplication>

#include <QImage>
#include <QWidget>

namespace quorvane::test {

// What the shell's views are built over: a hub of its own, the stores, and a client of the in-process
// mock account server (signed out until signIn()).
struct ShellWorld : HubWorld {
    MockAccount mock;
    Store store{QStringList{}};
    TenantStore tenant;

    ShellWorld()
    {
        applyDarkAppearance(*qApp);
        mock.client();
    }
    // While the hub and the stores are still there for what the last answers resume.
    ~ShellWorld() { settle(crm()); }
    CRM& crm() { return mock.crm(); }
    // Signs the client in with the mock login and waits for its first refresh.
    void signIn()
    {
        await(crm().session().signIn(MockLogin::password()));
        QVERIFY(crm().session().phase() == CRMPhase::signedIn);
        QVERIFY(mock.settle());
    }
};

// Saves a picture of the widget when SHELL_SHOTS names a folder; only for looking at it by eye.
inline void shoot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("SHELL_SHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace quorvane::test
