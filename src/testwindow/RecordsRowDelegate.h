#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace quorvane {

// Paints the rows of RecordsListModel: a heading in the headline font, or a lead or shop-customer card
// with its avatar, three lines on the left and its badges on the right. Heights are fixed per kind, so
// thousands of rows lay out without measuring text.
class RecordsRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RecordsRowDelegate(QObject* parent = nullptr);

    // The height of a list of `headings` headings and `cards` cards.
    int listHeight(int headings, int cards) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Text {
        QString text;
        const QFont* font;
        QColor colour;
    };
    // Draws the left column from `left` and the right column flush with `right`; the left texts are
    // cut to the room the right column leaves.
    void paintCard(QPainter* painter, const QRect& card, bool open, const QString& name, const QList<Text>& left,
                   const QList<Text>& right, const QColor& badge) const;

    QFont m_heading;
    QFont m_avatar;
    QFont m_bold;
    QFont m_body;
    QFont m_small;
    QFont m_badge;
    int m_headingHeight = 0;
    int m_cardHeight = 0;
};

} // namespace quorvane
