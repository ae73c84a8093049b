#pragma once

#include <QtGlobal>

#include <optional>

namespace quorvane::checked {

// Signed 64-bit money arithmetic: nothing when the exact result does not fit, never a wrapped value.
inline std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<qint64> subtract(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

inline std::optional<qint64> multiply(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

} // namespace quorvane::checked
