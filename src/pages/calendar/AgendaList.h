#pragma once

#include "pages/calendar/CalendarPaint.h"
#include "pages/calendar/CalendarRules.h"

#include <QWidget>

#include <functional>

namespace quorvane {

// The agenda's scrolling rows, painted; only the rows in view are drawn, and kept as a picture until the
// agenda changes or other rows come into view.
class AgendaList final : public QWidget {
    Q_OBJECT
public:
    explicit AgendaList(std::function<void(const CRMBooking&)> choose, QWidget* parent = nullptr);
    void present(const Agenda& agenda, const std::optional<CRMBooking>& selected);
    // Where each booking's row lies, in list order.
    QList<QPair<QRect, CRMBooking>> rowRects() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Line {
        QRect rect;
        const AgendaGroup* group = nullptr; // a heading
        const AgendaRow* row = nullptr;
    };
    QList<Line> lines() const;
    void draw(QPainter& painter, const QRect& area) const;

    std::function<void(const CRMBooking&)> m_choose;
    Agenda m_agenda;
    std::optional<QString> m_selectedID;
    calendarpaint::KeptPicture m_picture;
};

} // namespace quorvane
