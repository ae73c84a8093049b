#pragma once

#include "pages/calendar/CalendarPaint.h"
#include "pages/calendar/CalendarRules.h"

#include <QImage>
#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace quorvane {

// The scrolling part of the week grid: the hour labels and one column per day with its hour cells,
// booking blocks and, today, the line at the current time. A busy week holds thousands of blocks, each
// with its elided texts: they are drawn once per change into a picture, away from the main thread, and
// every frame only shows that picture; the labels and hour cells are kept as a picture of their own,
// which a refresh leaves as it is.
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
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Column {
        QDate day;
        QList<bool> working; // per hour row
        bool operator==(const Column&) const = default;
    };

    // The blocks as placed at the current size, and their picture drawn away from here; while hidden,
    // once shown at the size it shows with.
    void placeBlocks();
    static QImage drawBlocks(QList<WeekBlock> blocks, QSize size, qreal ratio, std::optional<QString> selected);
    static QCoro::Task<> paintAway(QPointer<WeekColumns> columns, quint64 generation);
    void drawHours(QPainter& painter) const;

    std::function<void(const CRMBooking&)> m_choose;
    std::optional<CalendarRules> m_rules;
    QList<Column> m_columns;
    QStringList m_labels;
    int m_rows = 0;
    calendarpaint::KeptPicture m_hours; // of m_columns and m_labels
    // The height of the current time in each column, where it is today and inside the rows.
    QList<std::optional<qreal>> m_nowLines;
    QList<WeekBlock> m_blocks;
    bool m_unplaced = false;  // the blocks wait for the columns to show
    QImage m_picture;         // of m_blocks; shown only while it is the one of the current generation
    quint64 m_generation = 0; // moves with every change of the blocks
    quint64 m_pictured = 0;   // the generation m_picture shows
};

} // namespace quorvane
