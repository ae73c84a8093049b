#pragma once

#include <QMetaType>
#include <QString>

namespace quorvane {

// How far the call history is available, as the calls page shows it.
class CallsAvailability {
public:
    enum class Case {
        failed,      // the last load of the call list failed; sentence() says why
        signedOut,   // nothing loaded: not signed in and SAMPLE off, or no load since the last reset
        loading,     // a load runs and its call list has not arrived
        notDeployed, // the server has no calls interface
        ready,       // the call list is loaded; the customers may or may not be
    };

    CallsAvailability() = default;
    static CallsAvailability failed(QString sentence) { return CallsAvailability(Case::failed, std::move(sentence)); }
    static CallsAvailability signedOut() { return CallsAvailability(Case::signedOut); }
    static CallsAvailability loading() { return CallsAvailability(Case::loading); }
    static CallsAvailability notDeployed() { return CallsAvailability(Case::notDeployed); }
    static CallsAvailability ready() { return CallsAvailability(Case::ready); }

    Case kind() const { return m_case; }
    // The sentence of `failed`; empty otherwise.
    const QString& sentence() const { return m_sentence; }

    bool operator==(const CallsAvailability&) const = default;

private:
    explicit CallsAvailability(Case kind, QString sentence = {})
        : m_case(kind)
        , m_sentence(std::move(sentence))
    {
    }

    Case m_case = Case::signedOut;
    QString m_sentence;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::CallsAvailability)
