#pragma once

#include "core/Vault.h"
#include "hub/LiveHub.h"
#include "platform/Settings.h"
#include "support/FakeSoundPlayer.h"
#include "support/TestEnvironment.h"

#include <memory>

namespace quorvane::test {

// A hub over a vault and a settings file of its own in a temporary folder, playing into a fake.
struct HubWorld {
    HubWorld()
        : vault(folder.path())
        , settings(Settings::atPath(folder.path(QStringLiteral("settings.ini"))))
        , hub(*settings, sound)
    {
    }

    TempFolder folder;
    Vault vault;
    std::unique_ptr<Settings> settings;
    FakeSoundPlayer sound;
    LiveHub hub;
};

} // namespace quorvane::test
