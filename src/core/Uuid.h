#pragma once

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace quorvane {

// A 128-bit identifier. Written as upper-case 8-4-4-4-12 hex text without braces; read in any case.
class Uuid {
public:
    Uuid() = default;
    // A fresh random (version 4) identifier.
    static Uuid create();
    // The 36-character hyphenated form only (no braces, no spaces); any case.
    static std::optional<Uuid> parse(QStringView text);
    static bool isValid(QStringView text) { return parse(text).has_value(); }

    QString text() const;      // upper case
    QString lowerText() const; // lower case
    bool isNull() const { return m_value.isNull(); }

    bool operator==(const Uuid&) const = default;
    friend size_t qHash(const Uuid& id, size_t seed = 0) { return qHash(id.m_value, seed); }

private:
    explicit Uuid(const QUuid& value)
        : m_value(value)
    {
    }
    QUuid m_value;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::Uuid)
