#pragma once

#include <QWidget>

class QListView;
class QPushButton;

namespace quorvane {

class LiveHub;
class ReminderQueueDelegate;
class ReminderQueueModel;

// The Queue tab of the Possible Customers page: the reminder texts waiting in the hub's queue, newest
// first, each to copy or remove, and the whole queue to clear. Nothing here sends anything or counts
// as a contact. Follows the hub's queue whenever it changes.
class ReminderQueueView final : public QWidget {
    Q_OBJECT
public:
    explicit ReminderQueueView(LiveHub& hub, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }
    ReminderQueueDelegate* delegate() const { return m_delegate; }

private:
    void redraw();
    void copy(int row);
    void trash(int row);

    LiveHub& m_hub;
    ReminderQueueModel* m_model;
    ReminderQueueDelegate* m_delegate;
    QPushButton* m_clear;
    QWidget* m_empty;
    QWidget* m_card;
    QListView* m_list;
};

} // namespace quorvane
