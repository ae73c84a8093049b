#pragma once

#include "account/ReceptionSettings.h"
#include "platform/Settings.h"

#include <QString>

#include <memory>

namespace quorvane {

// The settings the account client keeps, typed, over one settings suite. Each key's stored name and
// its value when absent are in one table (CRMSettings.cpp); the names are the ones already on disk.
class CRMSettings {
public:
    explicit CRMSettings(std::unique_ptr<Settings> store);

    // The account server's address; the maker's server when absent.
    QString baseURL() const;
    void setBaseURL(const QString& value);
    QString email() const;
    void setEmail(const QString& value);
    bool clickToCall() const;
    void setClickToCall(bool value);
    // True when absent or not a Boolean.
    bool keepSignedIn() const;
    void setKeepSignedIn(bool value);
    // The client interface answered a sign-in on this host once.
    bool nativeDeployed(const QString& host) const;
    void setNativeDeployed(const QString& host);
    // The reception settings kept for this account; the defaults when none are kept or they cannot be
    // read. An encoding failure stores nothing.
    ReceptionSettings reception(const QString& account) const;
    void setReception(const QString& account, const ReceptionSettings& value);

private:
    enum class Key { baseURL, email, clickToCall, keepSignedIn, nativeDeployed, reception };
    QVariant value(Key key, const QString& suffix = {}) const;
    bool flag(Key key, const QString& suffix = {}) const;
    void setValue(Key key, const QVariant& value, const QString& suffix = {});

    std::unique_ptr<Settings> m_store;
};

} // namespace quorvane
