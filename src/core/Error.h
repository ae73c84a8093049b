#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quorvane {

// Every failure of our own code carries the complete sentence shown to the user; description() is
// exactly that sentence and nothing is added to it.
class Error : public std::exception {
public:
    explicit Error(QString description)
        : m_description(std::move(description))
        , m_utf8(m_description.toUtf8())
    {
    }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_utf8.constData(); }

protected:
    void setDescription(QString description)
    {
        m_description = std::move(description);
        m_utf8 = m_description.toUtf8();
    }

private:
    QString m_description;
    QByteArray m_utf8;
};

// The rules' one error: a fixed sentence from the behaviour (RuleError::invalid).
class RuleError final : public Error {
public:
    using Error::Error;
    static RuleError invalid(QString sentence) { return RuleError(std::move(sentence)); }
};

// The system services' failures, passed on with their own description.
class FileError final : public Error {
public:
    using Error::Error;
};

class CryptoError final : public Error {
public:
    using Error::Error;
};

class EncodeError final : public Error {
public:
    using Error::Error;
};

} // namespace quorvane
