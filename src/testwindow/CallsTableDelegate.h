#pragma once

#include "testwindow/CallsTableModel.h"

#include <QFont>
#include <QStyledItemDelegate>

#include <array>

namespace quorvane {

// Paints one cell of CallsTableModel: its text in up to two lines, the "SAMPLE" badge before a
// fixture's number, and the divider under every row. Every row has the same height.
class CallsTableDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The gap after every column but the last.
    static constexpr int spacing = 12;
    // The cells' widths; the name's 0 takes whatever the others leave.
    static constexpr std::array<int, CallsTableModel::columns> widths{150, 0, 165, 70, 100};

    explicit CallsTableDelegate(QObject* parent = nullptr);

    int rowHeight() const { return m_rowHeight; }
    // What the badge adds before a fixture's first cell, its gap included.
    int badgeWidth() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont m_cell;
    QFont m_badge;
    int m_rowHeight = 0;
};

} // namespace quorvane
