#pragma once

#include "pages/calls/CallsRules.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace quorvane {

// Paints one call of CallsListModel as the page's row: direction symbol, caller with its chips, number
// and status, duration, and when the call started. Every row has the same height.
class CallRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CallRowDelegate(QObject* parent = nullptr);

    int rowHeight() const { return m_rowHeight; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QPixmap& chipPixmap(const calls::Chip& chip) const;
    const QPixmap& symbolPixmap(CallDirection direction, bool red) const;

    QFont m_caller;
    QFont m_detail;
    QFont m_duration;
    QFont m_relative;
    QFont m_date;
    int m_firstLine = 0;
    int m_rowHeight = 0;
    mutable QHash<QString, QPixmap> m_pixmaps;
};

} // namespace quorvane
