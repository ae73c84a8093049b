#include "pages/prospects/ProspectGrid.h"

#include "pages/prospects/ProspectCard.h"
#include "pages/prospects/ProspectListModel.h"

#include <QApplication>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace quorvane {

ProspectGrid::ProspectGrid(const ProspectListModel& model, Factory make, Fill fill, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_make(std::move(make))
    , m_fill(std::move(fill))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    // A scroll area's viewport is a Base area, whose labels would take the Text colour; the cards'
    // labels keep their own WindowText.
    viewport()->setBackgroundRole(QPalette::Window);
    verticalScrollBar()->setSingleStep(40);
    m_warmUp.setSingleShot(true);
    connect(&m_warmUp, &QTimer::timeout, this, &ProspectGrid::warmUp);
    connect(&model, &QAbstractItemModel::modelReset, this, &ProspectGrid::reset);
    connect(&model, &QAbstractItemModel::dataChanged, this, &ProspectGrid::updateTicks);
    reset();
}

void ProspectGrid::scrollToTop() { verticalScrollBar()->setValue(0); }

void ProspectGrid::reset()
{
    releaseCards();
    forgetHeights();
    relayout();
}

void ProspectGrid::releaseCards()
{
    m_spare.append(m_cards.values());
    m_cards.clear();
}

void ProspectGrid::forgetHeights()
{
    const int rows = rowCount();
    m_heights = QList<int>(rows, ProspectCard::minimumHeight);
    m_measured = QList<bool>(rows, false);
    recomputeTops();
}

int ProspectGrid::rowCount() const { return (m_model.rowCount() + m_columns.count - 1) / m_columns.count; }

void ProspectGrid::recomputeTops()
{
    // Rows not seen yet count at the average of the rows measured.
    qint64 sum = 0;
    int measured = 0;
    for (qsizetype row = 0; row < m_heights.size(); ++row) {
        if (m_measured.at(row)) {
            sum += m_heights.at(row);
            ++measured;
        }
    }
    const int estimate = measured ? int(sum / measured) : ProspectCard::minimumHeight;
    m_tops.resize(m_heights.size() + 1);
    m_tops[0] = 0;
    for (qsizetype row = 0; row < m_heights.size(); ++row) {
        if (!m_measured.at(row))
            m_heights[row] = estimate;
        m_tops[row + 1] = m_tops.at(row) + m_heights.at(row) + prospects::gridSpacing;
    }
    const int content = m_heights.isEmpty() ? 0 : m_tops.last() - prospects::gridSpacing + bottomPadding;
    const int view = viewport()->height();
    verticalScrollBar()->setPageStep(view);
    verticalScrollBar()->setRange(0, std::max(0, content - view));
}

int ProspectGrid::rowAt(int y) const
{
    // The last row whose top is at or above y.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::max(0, int(after - m_tops.begin()) - 1);
}

void ProspectGrid::relayout()
{
    const int rows = rowCount();
    int first = 0;
    int last = -1;
    // Measuring the rows in view can move the ones after them into or out of view; a few passes settle it.
    for (int pass = 0; rows > 0 && pass < 4; ++pass) {
        const int top = verticalScrollBar()->value();
        first = std::max(0, rowAt(top) - 1);
        last = std::min(rows - 1, rowAt(top + viewport()->height()) + 1);
        for (auto it = m_cards.begin(); it != m_cards.end();) {
            const int row = it.key() / m_columns.count;
            if (row >= first && row <= last) {
                ++it;
                continue;
            }
            m_spare.append(it.value());
            it = m_cards.erase(it);
        }
        bool moved = false;
        for (int row = first; row <= last; ++row) {
            int height = ProspectCard::minimumHeight;
            const int end = std::min(m_model.rowCount(), (row + 1) * m_columns.count);
            for (int item = row * m_columns.count; item < end; ++item) {
                ProspectCard*& card = m_cards[item];
                if (!card) {
                    card = takeSpare(item);
                    fill(*card, item);
                }
                height = std::max(height, card->heightForWidth(m_columns.width));
            }
            if (!m_measured.at(row) || m_heights.at(row) != height) {
                moved = moved || m_heights.at(row) != height;
                m_heights[row] = height;
                m_measured[row] = true;
            }
        }
        if (!moved)
            break;
        recomputeTops();
    }
    // The cards left over wait hidden for the rows of a later scroll.
    for (ProspectCard* card : std::as_const(m_spare)) {
        card->hide();
        card->setIdle();
    }
    if (m_cards.size() + m_spare.size() < poolSize())
        m_warmUp.start();

    const int top = verticalScrollBar()->value();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const int row = it.key() / m_columns.count;
        const int column = it.key() % m_columns.count;
        ProspectCard* card = it.value();
        card->setGeometry(m_columns.left + column * (m_columns.width + prospects::gridSpacing), m_tops.at(row) - top,
                          m_columns.width, m_heights.at(row));
        // Shown once placed, so it is laid out at its own size only; a card given another row at the
        // same size is laid out here, not after the frame is painted.
        if (card->isHidden())
            card->show();
        else
            card->layout()->activate();
    }
}

ProspectCard* ProspectGrid::takeSpare(int row)
{
    // The card that showed this prospect last, if one waits: a keystroke that keeps a prospect in view
    // then changes no text of its card.
    const QString& id = m_model.prospect(row).id;
    const auto same = std::find_if(m_spare.begin(), m_spare.end(),
                                   [&id](const ProspectCard* card) { return card->prospect().id == id; });
    if (same != m_spare.end()) {
        ProspectCard* card = *same;
        m_spare.erase(same);
        return card;
    }
    return m_spare.isEmpty() ? m_make(viewport()) : m_spare.takeLast();
}

int ProspectGrid::poolSize() const
{
    // The view and the pixel below it touch at most two rows more than it holds whole; one more either
    // side is the slack.
    const int rows = viewport()->height() / (ProspectCard::minimumHeight + prospects::gridSpacing) + 4;
    return std::min<int>(m_model.rowCount(), rows * m_columns.count);
}

void ProspectGrid::warmUp()
{
    while (m_cards.size() + m_spare.size() < poolSize()) {
        ProspectCard* card = m_make(viewport());
        card->ensurePolished();
        m_spare.append(card);
    }
}

void ProspectGrid::fill(ProspectCard& card, int row)
{
    // A card that leaves its row with the focus hides first, so the focus moves on as it would from a
    // card scrolled away, instead of staying on a button that now acts for another customer.
    if (card.isAncestorOf(QApplication::focusWidget()))
        card.hide();
    m_fill(card, row);
}

void ProspectGrid::updateTicks(const QModelIndex& first, const QModelIndex& last)
{
    for (int row = first.row(); row <= last.row(); ++row) {
        if (ProspectCard* card = m_cards.value(row))
            card->setChecked(m_model.isChecked(row));
    }
}

void ProspectGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const prospects::Columns columns = prospects::columns(viewport()->width());
    if (columns != m_columns) {
        // Cards move between rows when the number of columns changes; every row is measured anew.
        const bool regroup = columns.count != m_columns.count;
        m_columns = columns;
        if (regroup)
            releaseCards();
        forgetHeights();
    } else {
        recomputeTops();
    }
    relayout();
}

void ProspectGrid::scrollContentsBy(int, int) { relayout(); }

} // namespace quorvane
