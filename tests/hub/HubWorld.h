#pragma once

#include "core/Vault.h"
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

} // namespace quorvane::test
