#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

namespace quorvane {

class ServerItemsModel;

// Paints the server catalogue's rows. The compact look (the approved-catalogue panel) shows name,
// category and price in the account's currency; the page look shows per item its kind symbol, name and
// code, customer count, source chip and price in dollars.
class ServerRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Look { compact, page };
    // `currency` is asked at paint time, so a change of the account's preference shows at once.
    ServerRowDelegate(const ServerItemsModel& model, Look look, std::function<QString()> currency,
                      QObject* parent = nullptr);

    int rowHeight() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintCompact(QPainter* painter, const QRect& rect, int row) const;
    void paintItem(QPainter* painter, const QRect& rect, int row) const;
    const QPixmap& pixmap(const QString& key, const std::function<QPixmap()>& make) const;

    const ServerItemsModel& m_model;
    Look m_look;
    std::function<QString()> m_currency;
    QFont m_name;
    QFont m_small;
    QFont m_customers;
    QFont m_price;
    mutable QHash<QString, QPixmap> m_pixmaps;
};

} // namespace quorvane
