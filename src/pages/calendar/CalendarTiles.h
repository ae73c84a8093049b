#pragma once

#include "pages/calendar/CalendarPaint.h"
#include "pages/calendar/CalendarRules.h"

#include <QWidget>

namespace quorvane {

// The four summary tiles over the calendar: today, this week, requests to confirm and the next booking.
class CalendarTiles final : public QWidget {
    Q_OBJECT
public:
    explicit CalendarTiles(QWidget* parent = nullptr);
    void present(const QList<CalendarTile>& tiles);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter) const;

    QList<CalendarTile> m_tiles;
    calendarpaint::KeptPicture m_picture;
};

} // namespace quorvane
