#pragma once

#include "../account/MockAccount.h"

#include "account/AccountSession.h"
#include "account/web/Browser.h"
#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "support/FakeAudioPlayer.h"
#include "testwindow/CallsModel.h"

#include <QStringList>

#include <memory>

namespace quorvane::test {

// The five long-lived objects of the workspace window, the client on the in-process mock account
// server (signed out until signIn()).
struct WorkspaceWorld {
    MockAccount mock;
    Store store{QStringList{}};
    TenantStore tenant;
    Browser browser;
    CallsModel calls{[] { return std::make_unique<FakeAudioPlayer>(); }};

    WorkspaceWorld() { mock.client(); }
    CRM& crm() { return mock.crm(); }
    void signIn()
    {
        await(crm().session().signIn(MockLogin::password()));
        QVERIFY(crm().session().phase() == CRMPhase::signedIn);
        QVERIFY(mock.settle());
    }
};

} // namespace quorvane::test
