#pragma once

#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace quorvane {

class ApprovedListModel;

// Paints one entry of "Added on this computer": its name, "Also in CRM" when the server has the same
// name, the price, and the remove symbol at the right end. Every row has the same height.
class AddedRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AddedRowDelegate(const ApprovedListModel& model, QObject* parent = nullptr);

    static constexpr int rowHeight = 34;
    // The remove symbol's place inside a row at `rect`.
    static QRect removeRect(const QRect& rect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    void removeClicked(int row);

private:
    const ApprovedListModel& m_model;
    QFont m_name;
    QFont m_price;
    QPixmap m_chip;
    QPixmap m_remove;
};

} // namespace quorvane
