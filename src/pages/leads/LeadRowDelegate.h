#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace quorvane {

// Paints one lead of LeadsListModel: avatar, name with up to three tag chips, the detail line, amount,
// age and score. Every row has the same height, so a long list lays out without measuring rows.
class LeadRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LeadRowDelegate(QObject* parent = nullptr);

    int rowHeight() const { return m_rowHeight; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QPixmap& tagPixmap(const QString& tag) const;

    QFont m_avatar;
    QFont m_name;
    QFont m_detail;
    QFont m_amount;
    QFont m_age;
    int m_firstLine = 0;
    int m_rowHeight = 0;
    mutable QHash<QString, QPixmap> m_tags;
};

} // namespace quorvane
