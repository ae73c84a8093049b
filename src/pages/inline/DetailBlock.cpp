#include "pages/inline/DetailBlock.h"

#include "account/CRM.h"
#include "account/Refresher.h"
#include "hub/LiveHub.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/EdgeSlide.h"
#include "kit/KitStyle.h"
#include "kit/PlainButton.h"
#include "kit/RoundedBox.h"
#include "pages/inline/DetailRows.h"
#include "platform/Font.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

using namespace Qt::Literals::StringLiterals;

QWidget* rowButton(const DetailRow& row, LiveHub& hub, Store& store, QWidget* parent)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(10);
    auto* button = new PlainButton(layout, parent);
    button->setObjectName(u"detail-row"_s);
    button->setText(row.title);
    const QColor tint = kit::color(row.tint);
    QLabel* lead = kit::elidedLabel(row.lead, appDigitsFont(11.5, QFont::DemiBold), tint, button);
    lead->setFixedWidth(62);
    layout->addWidget(lead);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    // A row lives in a chat bubble as narrow as the side chat: names and details give way, not the row,
    // keeping the start of a name beside a long chip.
    for (QLabel* line : {kit::elidedLabel(row.title, appFont(12.5, QFont::DemiBold), kit::ink, button),
                         kit::elidedLabel(row.sub, appFont(11), kit::color(Tint::Secondary), button)}) {
        line->setMinimumWidth(std::min(line->sizeHint().width(), 64));
        text->addWidget(line);
    }
    layout->addLayout(text, 1);
    layout->addSpacing(6);
    if (!row.chip.isEmpty()) {
        // A server's status can be long too: the chip gives way as well, down to a stub.
        auto* chip = new AChip(row.chip, tint, false, button);
        chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        chip->setMinimumWidth(2 * chip->sizeHint().height());
        layout->addWidget(chip);
    }
    button->setEnabled(row.link.has_value());
    if (row.link)
        QObject::connect(button, &QAbstractButton::clicked, &hub,
                         [&hub, &store, link = *row.link] { hub.open(link, store); });
    return button;
}

} // namespace

DetailBlock::DetailBlock(const Uuid& lineID, const QString& kind, LiveHub& hub, CRM& crm, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_lineID(lineID)
    , m_kind(kind)
    , m_hub(hub)
    , m_crm(crm)
    , m_store(store)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(u"detail-block"_s);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    // Opening or closing shows at once; new lists, which a refresh brings several at a time, once for all.
    connect(&hub, &LiveHub::expandedChanged, this, [this] {
        if (m_hub.expanded().contains(m_lineID) != m_open)
            redraw();
    });
    connect(&hub, &LiveHub::prospectsChanged, this, [this] { m_redrawLater.request(); });
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, [this] { m_redrawLater.request(); });
    redraw();
}

void DetailBlock::toggle()
{
    LiveHub::Expanded expanded = m_hub.expanded();
    if (!expanded.remove(m_lineID))
        expanded.insert(m_lineID);
    m_toggled = isVisible();
    m_hub.setExpanded(expanded);
    m_toggled = false;
}

void DetailBlock::redraw()
{
    // A panel closed by a click leaves moving up to the top edge as it fades.
    const bool open = m_hub.expanded().contains(m_lineID);
    if (m_toggled && m_panel && !open)
        slideOut(*m_panel, *this, QPoint(0, -m_panel->height()), motion::easeOut(0.18));
    m_panel = nullptr;
    clearLayout(m_column);
    m_open = open;
    const ClientData data = ClientData::of(m_crm);
    // Closed, the toggle shows the count alone: no row is made.
    const DetailList rows = detailRows(m_kind, {data, m_hub.prospects(), Instant::now(), UserCalendar()},
                                       open ? detailRowLimit : 0);

    auto* toggleRow = new QHBoxLayout;
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(5);
    auto* toggle = new PlainButton(toggleRow, this);
    toggle->setObjectName(u"detail-"_s + m_kind);
    toggleRow->addWidget(symbol(open ? u"chevron.down"_s : u"chevron.right"_s, 10, kit::blue, toggle));
    toggleRow->addWidget(
        kit::label(detailToggleText(open, rows.total), appFont(12, QFont::DemiBold), kit::blue, toggle));
    toggle->setText(detailToggleText(open, rows.total));
    connect(toggle, &QAbstractButton::clicked, this, &DetailBlock::toggle);
    m_column->addWidget(toggle, 0, Qt::AlignLeft);
    if (open) {
        m_panel = panel(rows);
        m_column->addWidget(m_panel);
    }
    m_column->addStretch(1);
    if (m_toggled && m_panel) {
        // One opened by a click comes down from the top edge as it fades in.
        m_column->activate();
        slideIn(*m_panel, QPoint(0, -m_panel->height()), motion::easeOut(0.18));
    }
}

QWidget* DetailBlock::panel(const DetailList& made)
{
    const QList<DetailRow>& rows = made.rows;
    // The framed list: black at 18 % under a hairline at 70 %.
    auto* frame = new RoundedBox({QColor::fromRgbF(0, 0, 0, 0.18f), 10, kit::faded(kit::hairline, 0.7)}, this);
    auto* list = new QVBoxLayout(frame);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    if (rows.isEmpty()) {
        QLabel* empty = kit::label(u"Nothing to show right now."_s, appFont(12), kit::color(Tint::Secondary), frame);
        empty->setWordWrap(true);
        empty->setContentsMargins(10, 10, 10, 10);
        list->addWidget(empty);
    }
    const qsizetype shown = std::min(rows.size(), detailRowLimit);
    for (qsizetype index = 0; index < shown; ++index) {
        if (index > 0) {
            QWidget* divider = kit::rule(frame);
            divider->setObjectName(u"detail-divider"_s);
            QPalette palette = divider->palette();
            palette.setColor(QPalette::Window, kit::faded(kit::hairline, 0.5));
            divider->setPalette(palette);
            list->addWidget(divider);
        }
        list->addWidget(rowButton(rows[index], m_hub, m_store, frame));
    }
    if (const QString overflow = detailOverflowText(made.total); !overflow.isEmpty()) {
        QLabel* line = kit::label(overflow, appFont(11), kit::color(Tint::Secondary), frame);
        line->setObjectName(u"detail-overflow"_s);
        line->setWordWrap(true);
        line->setContentsMargins(8, 8, 8, 8);
        list->addWidget(line);
    }
    return frame;
}

} // namespace quorvane
