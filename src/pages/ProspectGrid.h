#pragma once

#include "pages/ProspectsRules.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMap>

#include <functional>

namespace quorvane {

class ProspectCard;
class ProspectListModel;

// The possible customers as a wrapping grid of cards that scrolls by itself. Card widgets exist only
// for the rows in view and one row either side, so a list of 10,000 costs about a screenful. A row is
// as tall as its tallest card; rows not yet seen count at the average height of those measured.
class ProspectGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int bottomPadding = 8;

    // Builds the card of a model row, as a child of `parent`.
    using Factory = std::function<ProspectCard*(int row, QWidget* parent)>;

    ProspectGrid(const ProspectListModel& model, Factory make, QWidget* parent = nullptr);

    void scrollToTop();
    // The cards alive now, by model row.
    const QMap<int, ProspectCard*>& cards() const { return m_cards; }
    // How the cards are placed across the width now.
    const prospects::Columns& columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void reset();
    void dropCards();
    void forgetHeights();
    void relayout();
    void updateTicks(const QModelIndex& first, const QModelIndex& last);
    // The grid row at content height `y`.
    int rowAt(int y) const;
    int rowCount() const;
    void recomputeTops();

    const ProspectListModel& m_model;
    Factory m_make;
    QMap<int, ProspectCard*> m_cards;
    QList<int> m_heights;   // per grid row
    QList<bool> m_measured; // per grid row
    QList<int> m_tops;      // per grid row, and one past the last
    prospects::Columns m_columns;
};

} // namespace quorvane
