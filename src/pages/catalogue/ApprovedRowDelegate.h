#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace quorvane {

class ApprovedListModel;

// Paints one approved entry of the approved-catalogue panel: name, category, details and the
// "Website source" link down the left, the price and "Remove" at the right, a divider below. A row is
// as tall as the lines its entry has.
class ApprovedRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ApprovedRowDelegate(const ApprovedListModel& model, QObject* parent = nullptr);

    struct Geometry {
        QRect name;
        QRect category;
        QRect details;
        QRect link;
        QRect price;
        QRect remove;
    };
    // Where each part of `row` goes inside `rect`; absent parts are empty rectangles.
    Geometry geometry(const QRect& rect, int row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    void removeClicked(int row);
    void sourceClicked(int row);

private:
    int height(int row) const;

    const ApprovedListModel& m_model;
    QFont m_name;
    QFont m_category;
    QFont m_details;
    QFont m_link;
    QFont m_price;
    QFont m_remove;
};

} // namespace quorvane
