#pragma once

#include "pages/calendar/CalendarRules.h"

#include <QWidget>

#include <functional>

namespace quorvane {

// The scrolling part of the week grid: the hour labels and one column per day with its hour cells,
// booking blocks and, today, the line at the current time.
class WeekColumns final : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelWidth = 58;
    static constexpr int topMargin = 8;
    static constexpr int bottomMargin = 6;

    explicit WeekColumns(std::function<void(const CRMBooking&)> choose, QWidget* parent = nullptr);
    void present(const CalendarRules& rules);

    // The width of each day column in a grid `totalWidth` wide.
    static qreal columnWidth(qreal totalWidth, qsizetype days);
    // Every block at the current size, in widget coordinates.
    QList<WeekBlock> placedBlocks() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Column {
        QDate day;
        QList<bool> working; // per hour row
        std::optional<qreal> nowLine;
    };

    std::function<void(const CRMBooking&)> m_choose;
    std::optional<CalendarRules> m_rules;
    QList<Column> m_columns;
    QStringList m_labels;
    int m_rows = 0;
};

} // namespace quorvane
