#pragma once

#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/Vault.h"
#include "hub/ClientData.h"
#include "hub/LiveHub.h"
#include "platform/MemoryKeychain.h"
#include "platform/Settings.h"
#include "support/FakeSoundPlayer.h"
#include "support/TestEnvironment.h"

#include <memory>

namespace quorvane::test {

// A hub over a vault and a settings file of its own in a temporary folder, playing into a fake and
// keeping passwords in memory.
struct HubWorld {
    HubWorld()
        : vault(folder.path())
        , settings(Settings::atPath(folder.path(QStringLiteral("settings.ini"))))
        , hub(*settings, sound, keychain)
    {
    }

    TempFolder folder;
    Vault vault;
    std::unique_ptr<Settings> settings;
    FakeSoundPlayer sound;
    MemoryKeychain keychain;
    LiveHub hub;
};

// The hub derives what the pages read from every refresh of the client, as the root view has it; returns
// once it derived from the lists the client holds now.
inline void followRefreshes(LiveHub& hub, CRM& crm)
{
    QObject::connect(&crm.refresher(), &Refresher::lastRefreshChanged, &hub,
                     [&hub, &crm] { hub.rebuild(ClientData::of(crm)); });
    await(hub.rebuild(ClientData::of(crm)));
}

} // namespace quorvane::test
