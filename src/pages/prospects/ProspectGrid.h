#pragma once

#include "pages/prospects/ProspectsRules.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMap>
#include <QTimer>

#include <functional>

namespace quorvane {

class ProspectCard;
class ProspectListModel;

// The possible customers as a wrapping grid of cards that scrolls by itself. Cards are shown only for
// the rows in view and one row either side, so a list of 10,000 costs about a screenful; the cards of
// rows scrolled away show the rows scrolled in, and those left over wait hidden. When idle the grid
// builds the cards a view full of the smallest cards would need, so a jump of the scroll bar builds
// none. A row is as tall as its tallest card; rows not yet seen count at the average height of those
// measured.
class ProspectGrid final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int bottomPadding = 8;

    // Builds a card, as a child of `parent`, for `Fill` to fill.
    using Factory = std::function<ProspectCard*(QWidget* parent)>;
    // Shows a model row in a card, new or shown before for another row.
    using Fill = std::function<void(ProspectCard& card, int row)>;

    ProspectGrid(const ProspectListModel& model, Factory make, Fill fill, QWidget* parent = nullptr);

    void scrollToTop();
    // The cards shown now, by model row.
    const QMap<int, ProspectCard*>& cards() const { return m_cards; }
    // How the cards are placed across the width now.
    const prospects::Columns& columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void reset();
    // Takes every card off its row, to be shown again for another.
    void releaseCards();
    void forgetHeights();
    void relayout();
    // A card for a model row: the one that showed its prospect last, else any spare one, else a new one.
    ProspectCard* takeSpare(int row);
    void fill(ProspectCard& card, int row);
    // The cards a view of the smallest rows places, with their row of slack either side.
    int poolSize() const;
    void warmUp();
    void updateTicks(const QModelIndex& first, const QModelIndex& last);
    // The grid row at content height `y`.
    int rowAt(int y) const;
    int rowCount() const;
    void recomputeTops();

    const ProspectListModel& m_model;
    Factory m_make;
    Fill m_fill;
    QMap<int, ProspectCard*> m_cards;
    QList<ProspectCard*> m_spare; // off their rows, hidden
    QTimer m_warmUp;
    QList<int> m_heights;   // per grid row
    QList<bool> m_measured; // per grid row
    QList<int> m_tops;      // per grid row, and one past the last
    prospects::Columns m_columns;
};

} // namespace quorvane
