#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <optional>

class QLabel;

namespace quorvane {

class CRM;
class Store;

// "Lead Sources" in the workspace window: the shop software and the new-lead channels, each saying
// plainly what is connected. "Connect" only explains that the owner must approve a connector first.
class SmoothSourcesView final : public QWidget {
    Q_OBJECT
public:
    // Refresh dates are shown in `zone`.
    SmoothSourcesView(CRM& crm, Store& store, const QTimeZone& zone, QWidget* parent = nullptr);

    // The card title whose "Connect" sheet is open.
    const std::optional<QString>& connecting() const { return m_connecting; }
    QDialog* sheet() const { return m_sheet; }

private:
    QWidget* source(const QString& title, const QString& symbol, const QString& detail);
    void showState();
    void connectSource(const QString& title);

    CRM& m_crm;
    Store& m_store;
    QTimeZone m_zone;
    QList<QLabel*> m_states;
    QList<QLabel*> m_refreshes;
    std::optional<QString> m_connecting;
    QPointer<QDialog> m_sheet;
};

} // namespace quorvane
