/*
 * Maps typed getters and setters onto string-keyed values in one owned store. Each access looks up
 * its key's table entry and appends the host or account, if one is given, to the stored name;
 * reads also pass the entry's absent value as the default. Booleans get a further check of type
 * and text on reading, and the reception settings are kept as encoded JSON bytes.
 */
#include "account/CRMSettings.h"

#include "account/AccountHost.h"
#include "core/json/JsonCodec.h"

#include <array>

namespace quorvane {

namespace {

struct Entry {
    QString name;
    QVariant absent;
};

// In the order of CRMSettings::Key. The last two names are prefixes, completed by a host or an account.
const Entry& entry(std::size_t key)
{
    static const std::array<Entry, 6> table{{
        {QStringLiteral("crm.baseURL"), AccountHost::defaultBaseURL},
        {QStringLiteral("crm.email"), QString()},
        {QStringLiteral("crm.clickToCall"), false},
        {QStringLiteral("crm.keepSignedIn"), true},
        {QStringLiteral("crm.nativeDeployed."), false},
        {QStringLiteral("crm.reception."), QByteArray()},
    }};
    // A key without a row makes at() throw std::out_of_range, but rows in the wrong order go
    // unnoticed and swap names and defaults.
    return table.at(key);
}

} // namespace

CRMSettings::CRMSettings(std::unique_ptr<Settings> store)
    : m_store(std::move(store))
{
}

QVariant CRMSettings::value(Key key, const QString& suffix) const
{
    const Entry& stored = entry(std::size_t(key));
    // With nativeDeployed and the host "a.b" the name read is "crm.nativeDeployed.a.b"; an empty
    // suffix leaves the table's name as it is.
    return m_store->value(stored.name + suffix, stored.absent);
}

bool CRMSettings::flag(Key key, const QString& suffix) const
{
    // A settings file gives back the Booleans it wrote as the texts "true" and "false".
    const QVariant stored = value(key, suffix);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() == QMetaType::QString && (stored.toString() == u"true" || stored.toString() == u"false"))
        return stored.toString() == u"true";
    // Any other type or text, such as "1" or "TRUE", counts as absent: keepSignedIn then gives
    // true, the other flags false.
    return entry(std::size_t(key)).absent.toBool();
}

void CRMSettings::setValue(Key key, const QVariant& value, const QString& suffix)
{
    m_store->setValue(entry(std::size_t(key)).name + suffix, value);
}

QString CRMSettings::baseURL() const { return value(Key::baseURL).toString(); }

void CRMSettings::setBaseURL(const QString& value) { setValue(Key::baseURL, value); }

QString CRMSettings::email() const { return value(Key::email).toString(); }

void CRMSettings::setEmail(const QString& value) { setValue(Key::email, value); }

bool CRMSettings::clickToCall() const { return flag(Key::clickToCall); }

void CRMSettings::setClickToCall(bool value) { setValue(Key::clickToCall, value); }

bool CRMSettings::keepSignedIn() const { return flag(Key::keepSignedIn); }

void CRMSettings::setKeepSignedIn(bool value) { setValue(Key::keepSignedIn, value); }

bool CRMSettings::nativeDeployed(const QString& host) const { return flag(Key::nativeDeployed, host); }

void CRMSettings::setNativeDeployed(const QString& host) { setValue(Key::nativeDeployed, true, host); }

ReceptionSettings CRMSettings::reception(const QString& account) const
{
    const QByteArray stored = value(Key::reception, account).toByteArray();
    // Empty bytes are the table's value for an absent key, so they give the defaults without a
    // decoding attempt.
    if (stored.isEmpty())
        return {};
    try {
        return json::decode<ReceptionSettings>(stored);
    } catch (const json::DecodeError&) {
        return {};
    }
}

void CRMSettings::setReception(const QString& account, const ReceptionSettings& value)
{
    try {
        // Encoding finishes before setValue is entered, so a throw leaves the store untouched.
        setValue(Key::reception, json::encode(value), account);
    } catch (const EncodeError&) {
        // Nothing is stored; the previous value stays.
    }
}

} // namespace quorvane
