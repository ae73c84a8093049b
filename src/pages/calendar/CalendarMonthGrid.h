#pragma once

#include "pages/calendar/CalendarPaint.h"
#include "pages/calendar/CalendarRules.h"

#include <QWidget>

namespace quorvane {

// Six weeks around the shown month under the weekday names; each day shows up to three bookings as
// chips, a click on a chip chooses its booking.
class CalendarMonthGrid final : public QWidget {
    Q_OBJECT
public:
    explicit CalendarMonthGrid(QWidget* parent = nullptr);
    void present(const CalendarRules& rules);

    // Where each chip lies, with its booking.
    QList<QPair<QRectF, CRMBooking>> chipRects() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void bookingChosen(const quorvane::CRMBooking& booking);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal headerHeight() const;
    QRectF cellRect(int index) const;
    void draw(QPainter& painter) const;

    QStringList m_header;
    QList<MonthCell> m_cells;
    calendarpaint::KeptPicture m_picture;
};

} // namespace quorvane
