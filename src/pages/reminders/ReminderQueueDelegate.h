#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace quorvane {

// Paints one item of ReminderQueueModel: the initials, the name with the template and status chips,
// the text cut to three lines, when it was queued, and the "Copy" and trash buttons. Pressing the text
// opens it whole, read-only, to select from. Every row has the same height, so a long queue lays out
// without measuring rows.
class ReminderQueueDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReminderQueueDelegate(QObject* parent = nullptr);

    struct Geometry {
        QRect avatar;
        QRect name;
        QRect message;
        QRect queued;
        QRect copy;
        QRect trash;
    };
    Geometry geometry(const QRect& rect) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

Q_SIGNALS:
    void copyClicked(int row);
    void trashClicked(int row);
    // The owner pressed into a row's text.
    void textPressed(const QModelIndex& index);

private:
    const QPixmap& chip(const QString& text, bool status) const;

    QFont m_avatar;
    QFont m_name;
    QFont m_message;
    QFont m_queued;
    int m_firstLine = 0; // the name and chips
    int m_rowHeight = 0;
    mutable QHash<QString, QPixmap> m_chips;
};

} // namespace quorvane
