#pragma once

#include <QHashFunctions>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvane {

// How a type keeps "absent" in a state of its own value that no present value takes, so that an optional
// of it needs no flag beside it (and no padding for the flag). A specialisation gives:
//   static T absent();               the absent state;
//   static bool isAbsent(const T&);
//   static void makePresent(T&);     turns a value that would read as absent into the nearest present one.
template <class T>
struct InlineAbsence;

template <class T>
class InlineOptional;

template <class T>
struct IsStdOptional : std::false_type {
};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {
};
template <class T>
struct IsInlineOptional : std::false_type {
};
template <class T>
struct IsInlineOptional<InlineOptional<T>> : std::true_type {
};

// Either optional: a JSON key that may be missing.
template <class T>
concept AnyOptional = IsStdOptional<std::remove_cvref_t<T>>::value || IsInlineOptional<std::remove_cvref_t<T>>::value;

// std::optional's interface over a T that holds its own absent state (InlineAbsence<T>): records keep
// thousands of optional fields, and std::optional's flag costs a word each. A present value is read-only
// in place, as a change through a reference could turn it into the absent state (a text cleared to a null
// string); it is set by assignment or emplace(), which keep it present.
template <class T>
class InlineOptional {
    using Absence = InlineAbsence<T>;

public:
    using value_type = T;

    InlineOptional()
        : m_value(Absence::absent())
    {
    }
    InlineOptional(std::nullopt_t)
        : InlineOptional()
    {
    }
    template <class U = T>
    requires(std::constructible_from<T, U&&> && !std::same_as<std::remove_cvref_t<U>, InlineOptional> && !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> && !AnyOptional<U>) explicit(
        !std::is_convertible_v<U&&, T>) InlineOptional(U&& value)
        : m_value(std::forward<U>(value))
    {
        Absence::makePresent(m_value);
    }
    template <class U>
    requires std::constructible_from<T, const U&> InlineOptional(const std::optional<U>& value)
        : InlineOptional()
    {
        if (value)
            emplace(*value);
    }
    template <class U>
    requires std::constructible_from<T, U&&> InlineOptional(std::optional<U>&& value)
        : InlineOptional()
    {
        if (value)
            emplace(std::move(*value));
    }

    operator std::optional<T>() const { return has_value() ? std::optional<T>(m_value) : std::nullopt; }

    bool has_value() const { return !Absence::isAbsent(m_value); }
    explicit operator bool() const { return has_value(); }

    const T& operator*() const { return m_value; }
    const T* operator->() const { return &m_value; }
    const T& value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_value;
    }
    template <class U>
    T value_or(U&& fallback) const
    {
        return has_value() ? m_value : T(std::forward<U>(fallback));
    }

    template <class... Args>
    const T& emplace(Args&&... args)
    {
        m_value = T(std::forward<Args>(args)...);
        Absence::makePresent(m_value);
        return m_value;
    }
    void reset() { m_value = Absence::absent(); }

    friend bool operator==(const InlineOptional& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const InlineOptional& a, const InlineOptional& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }
    template <class U>
    friend bool operator==(const InlineOptional& a, const std::optional<U>& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == *b);
    }
    template <class U>
    requires(
        !AnyOptional<U> && !std::same_as<U, std::nullopt_t> && requires(const T& t, const U& u) { t == u; }) friend bool
    operator==(const InlineOptional& a, const U& b)
    {
        return a.has_value() && a.m_value == b;
    }

    // The presence mark, then the value: absent and a present empty value hash apart.
    friend size_t qHash(const InlineOptional& optional, size_t seed = 0)
    {
        seed = qHashMulti(seed, optional.has_value());
        return optional.has_value() ? qHashMulti(seed, optional.m_value) : seed;
    }

private:
    T m_value;
};

} // namespace quorvane
