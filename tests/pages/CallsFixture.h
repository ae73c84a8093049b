#pragma once

#include "../hub/HubWorld.h"
#include "account/MockAccount.h"

#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "hub/LiveHub.h"
#include "platform/MemoryKeychain.h"
#include "platform/Settings.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeSoundPlayer.h"

#include <QTemporaryDir>

#include <memory>

namespace quorvane::test {

// A native session on the mock account server, its recordings played by a fake player, with the
// stores and the hub a page reads.
struct CallsFixture {
    QTemporaryDir folder;
    MockAccount mock;
    FakeAudioPlayer* player = nullptr;
    std::unique_ptr<Settings> settings = Settings::atPath(folder.filePath(QStringLiteral("hub.ini")));
    TenantStore tenant;
    Store store{QStringList{}};
    FakeSoundPlayer sound;
    MemoryKeychain keychain;
    LiveHub hub{*settings, sound, keychain};

    CallsFixture()
    {
        mock.world.audioPlayer = [this] {
            auto fake = std::make_unique<FakeAudioPlayer>();
            player = fake.get();
            return fake;
        };
    }

    // Signed in, with the hub deriving what the pages read from each refresh.
    CRM& signedIn(bool website = false)
    {
        CRM& crm = mock.restored(website ? mock.websiteToken() : mock.nativeToken());
        followRefreshes(hub, crm);
        return crm;
    }
    const mock::Fixture& data() const { return mock.server.fixture(); }
};

} // namespace quorvane::test
