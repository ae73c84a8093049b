#pragma once

#include "account/CRMPhase.h"
#include "account/CRMSnapshot.h"
#include "core/Instant.h"
#include "core/Tint.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace quorvane {

class CRM;
class LiveHub;
class ShellState;

// The bar above the page: connection, freshness and failing sources at a glance, with the activity,
// palette, chat and sign-in controls. It keeps nothing; it redraws from the client, the hub and the
// window's state.
class StatusStrip final : public QWidget {
    Q_OBJECT
public:
    // What the strip's texts are made of, read from the client.
    struct State {
        CRMPhase phase = CRMPhase::signedOut;
        bool relogging = false;
        QString companyName;
        QString host;
        QString message;
        QMap<QString, QString> issues;
        std::optional<Instant> lastRefresh;

        static State of(const CRM& crm);
    };

    static Tint dot(const State& state);
    static QString title(const State& state);
    // Uses relative(), so it changes with the clock.
    static QString detail(const State& state);

    StatusStrip(CRM& crm, LiveHub& hub, ShellState& shell, QWidget* parent = nullptr);

Q_SIGNALS:
    // The owner asked for the sign-in sheet.
    void signInRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void updateDetail();
    void updateActivity();

    CRM& m_crm;
    LiveHub& m_hub;
    ShellState& m_shell;
    QWidget* m_dot;
    QLabel* m_title;
    QLabel* m_detail;
    QWidget* m_spinner;
    QPushButton* m_activity;
    QLabel* m_badge;
    QLabel* m_chevron;
    QPushButton* m_chat;
    QPushButton* m_signIn;
    QTimer* m_clock;
};

} // namespace quorvane
