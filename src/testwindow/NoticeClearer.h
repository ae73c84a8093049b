#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace quorvane {

// Clears a notice a fixed time after its text last changed: a new text starts the time again, the
// same text again does not, and an empty text stops it.
class NoticeClearer final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds standardDelay{5000};

    NoticeClearer(std::function<void()> clear, std::chrono::milliseconds delay = standardDelay,
                  QObject* parent = nullptr);

    void follow(const QString& text);

private:
    std::function<void()> m_clear;
    QTimer m_timer;
    QString m_text;
};

} // namespace quorvane
