/*
 * Sets up a tenant store with an active account, a currency and a few catalogue entries, for tests
 * that need a catalogue to read.
 */
#pragma once

#include "core/Vault.h"
#include "core/tenant/TenantStore.h"
#include "support/TestEnvironment.h"

#include <QUuid>

#include <memory>

namespace quorvane::test {

// An account store open on a fresh sealed folder, with a stored catalogue and preferences.
struct CatalogueFixture {
    TempFolder folder;
    QString vaultPath = folder.path(QUuid::createUuid().toString(QUuid::Id128));
    // The members depend on their order: the vault needs the path, which needs the folder, and the
    // tenant store, declared last, is destroyed before the vault whose address it was given.
    Vault vault{vaultPath};
    TenantStore tenant;

    explicit CatalogueFixture(const QString& currency = QStringLiteral("CAD"),
                              const QStringList& stored = {QStringLiteral("oil change")})
    {
        tenant.activate(QStringLiteral("alice@example.com"), &vault);
        tenant.update([&](TenantWorkspace& workspace) {
            workspace.preferences.currency = currency;
            for (const QString& name : stored)
                workspace.catalogue.append(CatalogueEntry(name, QString(), 7000, QString(), currency, std::nullopt));
        });
    }
};

} // namespace quorvane::test
