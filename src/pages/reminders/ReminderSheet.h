#pragma once

#include "hub/HubRecords.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QLabel;
class QListView;
class QPushButton;

namespace quorvane {

class LiveHub;
class ReminderPlanDelegate;
class ReminderPlanModel;
class SegmentedPicker;

// Turns the ticked possible customers into reminder drafts of one template, shows who was skipped
// and why, and adds the drafts, edits included, to the hub's queue. Nothing is sent. The drafts are
// made afresh when the sheet is shown and whenever the template changes, dropping earlier edits.
// Window-modal, opened with open(); deletes itself when closed.
class ReminderSheet final : public QDialog {
    Q_OBJECT
public:
    // `done` gets the ids of the customers really added to the queue (none when nothing was added).
    ReminderSheet(LiveHub& hub, QList<Prospect> selected, QString shop, QString phone,
                  std::function<void(const QSet<QString>&)> done, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    ReminderPlanModel* model() const { return m_model; }
    ReminderPlanDelegate* delegate() const { return m_delegate; }
    // Queues the current drafts, reports what was added and closes.
    void queue();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void counted();

    LiveHub& m_hub;
    QList<Prospect> m_selected;
    QString m_shop;
    QString m_phone;
    std::function<void(const QSet<QString>&)> m_done;
    ReminderTemplate m_template = ReminderTemplate::service;
    bool m_shown = false;
    ReminderPlanModel* m_model;
    ReminderPlanDelegate* m_delegate;
    SegmentedPicker* m_picker;
    QLabel* m_count;
    QListView* m_list;
    QPushButton* m_queue;
};

} // namespace quorvane
