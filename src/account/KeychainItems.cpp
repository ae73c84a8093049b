/*
 * Hands each request on to the keychain and turns a save status that is not ok into a thrown
 * CRMError carrying its code.
 */
#include "account/KeychainItems.h"

#include "account/CRMError.h"

namespace quorvane {

QCoro::Task<std::optional<QString>> KeychainItems::load(QString service, QString account) const
{
    co_return co_await m_keychain.load(std::move(service), std::move(account));
}

QCoro::Task<> KeychainItems::save(QString text, QString service, QString account) const
{
    const KeychainStatus status = co_await m_keychain.save(std::move(text), std::move(service), std::move(account));
    if (!status.ok())
        throw CRMError::keychain(status.code);
}

QCoro::Task<> KeychainItems::remove(QString service, QString account) const
{
    // Awaited, so the caller resumes only after the keychain has answered.
    co_await m_keychain.remove(std::move(service), std::move(account));
}

} // namespace quorvane
