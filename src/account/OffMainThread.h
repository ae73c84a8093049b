#pragma once

#include "core/json/JsonReader.h"

#include <QByteArray>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// What a refresh does away from the main thread: decoding answers, building lists from them, and
// freeing the lists it replaces.
namespace quorvane {

namespace detail {

template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

} // namespace detail

// Runs `work` on a worker thread and gives its result, or throws its failure, to the awaiting task.
// The work must own what it reads (values, copies of shared lists) and touch no shared state.
// g++ 12 destroys temporaries of a co_await operand twice: callers make the task first and then await
// it, and the future here is made outside the co_await expression too.
// The outcome is held by pointer, so that the value is moved out of the future's own copy: whatever
// keeps the future alive a little longer then holds nothing of the value.
template <class Function>
auto runAway(Function work) -> QCoro::Task<std::invoke_result_t<Function&>>
{
    using T = std::invoke_result_t<Function&>;
    QFuture<std::shared_ptr<detail::Outcome<T>>> future = QtConcurrent::run([work = std::move(work)]() mutable {
        auto outcome = std::make_shared<detail::Outcome<T>>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    });
    const std::shared_ptr<detail::Outcome<T>> done = co_await future;
    if (done->error)
        std::rethrow_exception(done->error);
    co_return std::move(*done->value);
}

// Decodes on a worker thread; a failure is the json::DecodeError.
template <class T>
QCoro::Task<T> decodeAway(QByteArray body)
{
    return runAway([body = std::move(body)] { return json::decode<T>(body); });
}

// Drops a value on a worker thread. When it held the last reference to a list, its records and their
// strings are freed there (a refresh replaces some 10^5 strings). A list or a pointer that holds
// nothing is dropped here.
template <class T>
void releaseAway(T value)
{
    if constexpr (requires { value.isEmpty(); }) {
        if (value.isEmpty())
            return;
    } else if (!value) {
        return;
    }
    QThreadPool::globalInstance()->start([held = std::move(value)]() mutable { T dropped = std::move(held); });
}

// A list shared by the records that point into it (aliasing pointers share its one count). Whoever
// lets go of it last, on whichever thread, leaves freeing it to a worker: when its owner has replaced
// it meanwhile, that frees thousands of records and their texts.
template <class List>
std::shared_ptr<const List> heldAway(const List& list)
{
    return std::shared_ptr<const List>(new List(list),
                                       [](const List* held) { releaseAway(std::shared_ptr<const List>(held)); });
}

} // namespace quorvane
