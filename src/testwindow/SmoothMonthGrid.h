#pragma once

#include "account/CRMRecords.h"
#include "testwindow/BookingCardFace.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace quorvane {

// The calendar's month grid: one cell per day from the 1st, seven to a row and no blanks before it,
// each the day's number over every booking card of the day; a row is as tall as its fullest cell.
// It is painted whole, with no widget per card, so a month of thousands of bookings lays out and
// draws in a frame; a click on a card chooses its booking.
class SmoothMonthGrid final : public QWidget {
    Q_OBJECT
public:
    struct Day {
        QString number; // the day of the month as the locale writes it
        bool today = false;
        QList<CRMBooking> bookings; // in list order
    };

    static constexpr int columns = 7;
    static constexpr int gap = 1;
    static constexpr int padding = 8;
    static constexpr int cellSpacing = 6;
    static constexpr int cellHeight = 120;

    // `metrics` is the calendar's, shared by its grids; it outlives the grid.
    SmoothMonthGrid(QList<Day> days, BookingCardFace::Metrics& metrics, QWidget* parent = nullptr);

    // Where the card of the booking `id` stands now; empty when it is not in the grid.
    QRect cardRect(const QString& id) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void chosen(const CRMBooking& booking);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Card {
        int day;
        int index;
        QRect rect;
    };
    // The cells and cards of the grid laid out `width` wide, kept until another width is asked for.
    struct Layout {
        int width = -1;
        int height = 0;
        QList<QRect> cells;
        QList<Card> cards;
    };
    const Layout& laidOut(int width) const;
    const Card* cardAt(QPoint point) const;

    QList<Day> m_days;
    const BookingCardFace::Metrics& m_metrics;
    // By day, then by card: measured once, so a layout for another width is only arithmetic.
    QList<QList<BookingCardFace::TextWidths>> m_widths;
    mutable Layout m_layout;
    // Cards by their place in the layout: the one under the mouse, the one a press began on.
    int m_hovered = -1;
    int m_pressed = -1;
};

} // namespace quorvane
