/*
 * Runs each keychain operation as a QtKeychain job inside a coroutine: makeJob() configures it,
 * run() starts it and waits, and the caller then reads the outcome from the job. A save takes two
 * jobs, a delete followed by a write.
 */
#include "platform/SecretServiceKeychain.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

#include <memory>

namespace quorvane {

namespace {

template <class Job>
std::unique_ptr<Job> makeJob(const QString& service, const QString& account)
{
    auto job = std::make_unique<Job>(service);
    // The unique_ptr owns the job, which must outlive its finished signal because error and data
    // are read afterwards.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// Starts the job and waits for its finished signal without blocking the event loop.
template <class Job>
QCoro::Task<> run(Job& job)
{
    auto finished = qCoro(&job, &QKeychain::Job::finished);
    job.start();
    co_await std::move(finished);
}

} // namespace

QCoro::Task<std::optional<QString>> SecretServiceKeychain::load(QString service, QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    co_await run(*job);
    // A missing item and a failed read look the same to the caller.
    if (job->error() != QKeychain::NoError)
        co_return std::nullopt;
    const QByteArray bytes = job->binaryData();
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        co_return std::nullopt; // not valid UTF-8
    co_return text;
}

QCoro::Task<KeychainStatus> SecretServiceKeychain::save(QString text, QString service, QString account)
{
    // The delete's result is not looked at, since there may be no item yet; when the write then
    // fails, the previous text may already be gone.
    co_await remove(service, account);
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(text.toUtf8());
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        co_return KeychainStatus{int(job->error()), job->errorString()};
    co_return KeychainStatus{};
}

QCoro::Task<> SecretServiceKeychain::remove(QString service, QString account)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await run(*job);
}

} // namespace quorvane
