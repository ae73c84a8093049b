#pragma once

#include "account/CRMError.h"
#include "testwindow/CallsReadService.h"

#include <QStringList>

#include <any>
#include <coroutine>
#include <memory>
#include <optional>

namespace quorvane::test {

// A read service whose every answer waits until the test gives it, as a value or as a CRMError, in any
// order. Requests are named "calls", "customers", "detail <id>", "transcript <id>", "recording <id>".
// The asker resumes inside answer() or fail(), so what it does with the answer is visible on return.
class FakeCallsService final : public CallsReadService {
public:
    // Every request, in the order asked.
    QStringList asked;

    // The requests still waiting, oldest first.
    QStringList pending() const
    {
        QStringList names;
        for (const auto& waiting : m_waiting)
            names.append(waiting->request);
        return names;
    }

    // Gives the oldest waiting request of that name its value; false when none waits.
    template <class T>
    bool answer(const QString& request, T value)
    {
        return release(request, [&](Waiting& waiting) { waiting.value = std::move(value); });
    }
    bool fail(const QString& request, const CRMError& error)
    {
        return release(request, [&](Waiting& waiting) { waiting.error = error; });
    }
    // Fails every request still waiting, so no asker stays suspended after the test.
    void failWaiting(const CRMError& error)
    {
        while (!m_waiting.isEmpty())
            fail(m_waiting.first()->request, error);
    }

    QCoro::Task<QList<CRMCall>> calls() override { return wait<QList<CRMCall>>(QStringLiteral("calls")); }
    QCoro::Task<QList<CRMCustomer>> customers() override
    {
        return wait<QList<CRMCustomer>>(QStringLiteral("customers"));
    }
    QCoro::Task<CRMCallDetail> detail(QString id) override
    {
        return wait<CRMCallDetail>(QStringLiteral("detail ") + id);
    }
    QCoro::Task<QList<CRMSegment>> transcript(QString id) override
    {
        return wait<QList<CRMSegment>>(QStringLiteral("transcript ") + id);
    }
    QCoro::Task<QByteArray> recording(QString id) override
    {
        return wait<QByteArray>(QStringLiteral("recording ") + id);
    }

private:
    struct Waiting {
        QString request;
        std::any value;
        std::optional<CRMError> error;
        std::coroutine_handle<> asker;
    };

    struct Gate {
        Waiting& waiting;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { waiting.asker = handle; }
        void await_resume() const noexcept {}
    };

    template <class T>
    QCoro::Task<T> wait(QString request)
    {
        asked.append(request);
        const auto waiting = std::make_shared<Waiting>();
        waiting->request = std::move(request);
        m_waiting.append(waiting);
        co_await Gate{*waiting};
        if (waiting->error)
            throw *waiting->error;
        co_return std::any_cast<T>(std::move(waiting->value));
    }

    template <class Fill>
    bool release(const QString& request, Fill fill)
    {
        for (qsizetype i = 0; i < m_waiting.size(); ++i) {
            if (m_waiting.at(i)->request != request)
                continue;
            const std::shared_ptr<Waiting> waiting = m_waiting.takeAt(i);
            fill(*waiting);
            waiting->asker.resume();
            return true;
        }
        return false;
    }

    QList<std::shared_ptr<Waiting>> m_waiting;
};

} // namespace quorvane::test
