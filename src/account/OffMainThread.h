#pragma once

#include "core/json/JsonReader.h"

#include <QByteArray>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <optional>

// The two pieces of a refresh that cost the main thread most when done there: decoding an answer, and
// freeing the lists it replaces.
namespace quorvane {

namespace detail {

template <class T>
struct Decoded {
    std::optional<T> value;
    std::exception_ptr error;
};

template <class T>
Decoded<T> decodeHere(const QByteArray& body)
{
    Decoded<T> result;
    try {
        result.value.emplace(json::decode<T>(body));
    } catch (...) {
        result.error = std::current_exception();
    }
    return result;
}

} // namespace detail

// Decodes on a worker thread: the body is a copy and the result a value, so nothing is shared. A
// failure (json::DecodeError) is thrown to the awaiting task. (The future is made outside the
// co_await expression: g++ 12 destroys temporaries of a co_await operand twice.)
template <class T>
QCoro::Task<T> decodeAway(QByteArray body)
{
    QFuture<detail::Decoded<T>> future = QtConcurrent::run(&detail::decodeHere<T>, std::move(body));
    detail::Decoded<T> decoded = co_await future;
    if (decoded.error)
        std::rethrow_exception(decoded.error);
    co_return std::move(*decoded.value);
}

// Drops a value on a worker thread. When it held the last reference to a list, its records and their
// strings are freed there (a refresh replaces some 10^5 strings).
template <class T>
void releaseAway(T value)
{
    if (value.isEmpty())
        return;
    QThreadPool::globalInstance()->start([held = std::move(value)]() mutable { T dropped = std::move(held); });
}

} // namespace quorvane
