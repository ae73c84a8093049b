/*
 * Shows the hub's reminder queue as a list, or an empty state in its place. The hub's queue is the
 * one source: queueChanged() leads to redraw(), which refills the model and switches between the
 * two looks. The delegate turns mouse events into signals, which the constructor wires to copy(),
 * trash() and the list's editor. Clearing and trashing write to the hub, never to the model, and
 * save right after.
 */
#include "pages/reminders/ReminderQueueView.h"

#include "hub/LiveHub.h"
#include "kit/ACard.h"
#include "kit/AEmpty.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "pages/reminders/ReminderQueueDelegate.h"
#include "pages/reminders/ReminderQueueModel.h"
#include "pages/reminders/ReminderRules.h"
#include "platform/Clipboard.h"
#include "platform/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

ReminderQueueView::ReminderQueueView(LiveHub& hub, QWidget* parent)
    : QWidget(parent)
    , m_hub(hub)
    , m_model(new ReminderQueueModel(this))
    , m_delegate(new ReminderQueueDelegate(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(symbol(QStringLiteral("lock.fill"), 13, kit::color(Tint::Orange), this), 0, Qt::AlignVCenter);
    QLabel* notice = kit::label(
        QStringLiteral("Sending is hard-disabled in this version. Nothing in this queue is sent, "
                       "and nobody is marked as contacted, until messaging go-live is approved."),
        appFont(12.5), kit::color(Tint::Secondary), this);
    notice->setWordWrap(true);
    header->addWidget(notice, 1, Qt::AlignVCenter);
    m_clear = new QPushButton(QStringLiteral("Clear queue"), this);
    m_clear->setObjectName(QStringLiteral("clear-queue"));
    sheet::neverDefault(m_clear);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(kit::color(Tint::Red).name()));
    header->addWidget(m_clear, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = new AEmpty(QStringLiteral("tray"), QStringLiteral("The reminder queue is empty"),
                         QStringLiteral("Select customers, choose Send reminders, and they wait here."), QString(), {},
                         body);
    m_empty->setObjectName(QStringLiteral("reminder-queue-empty"));
    bodyColumn->addWidget(m_empty);
    m_list = sheet::rowList(m_model, m_delegate, body);
    m_list->setObjectName(QStringLiteral("reminder-queue"));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Keeps the view from opening editors on its own; one opens only through the delegate's
    // textPressed() signal, connected to edit() below.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bodyColumn->addWidget(m_list);
    auto* card = new ACard(QString(), QString(), 6, body, this);
    card->fill(body);
    m_card = card;
    column->addWidget(m_card);
    // The list takes the height the page gives; the empty state only its own.
    column->addStretch();

    connect(m_clear, &QPushButton::clicked, this, [this] {
        // The queue is replaced first, because saveQueue() takes no list and works from what the
        // hub holds.
        m_hub.setQueue({});
        m_hub.saveQueue();
    });
    connect(m_delegate, &ReminderQueueDelegate::copyClicked, this, &ReminderQueueView::copy);
    connect(m_delegate, &ReminderQueueDelegate::trashClicked, this, &ReminderQueueView::trash);
    connect(m_delegate, &ReminderQueueDelegate::textPressed, m_list, qOverload<const QModelIndex&>(&QListView::edit));
    connect(&hub, &LiveHub::queueChanged, this, &ReminderQueueView::redraw);
    // Fills the view with the queue as it stands now, without waiting for a first signal. It has
    // to come last, since redraw() uses the button, the card, the list and the layout's closing
    // stretch.
    redraw();
}

void ReminderQueueView::redraw()
{
    const bool empty = m_hub.queue().isEmpty();
    m_model->setQueue(m_hub.queue());
    m_clear->setVisible(!empty);
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Exactly one of the card and the closing stretch takes the spare height. An empty queue gives
    // 0 and 1, so the card keeps its own height at the top; otherwise 1 and 0 let the list fill
    // the page.
    column->setStretchFactor(m_card, empty ? 0 : 1);
    // Relies on the stretch being the layout's last item: header, card and stretch make a count of
    // 3, so index 2. A widget added after it in the constructor would be stretched instead.
    column->setStretch(column->count() - 1, empty ? 1 : 0);
}

void ReminderQueueView::copy(int row)
{
    Clipboard::copy(m_model->item(row).message);
    m_hub.setToast(QStringLiteral("Copied. Nothing was sent."));
}

void ReminderQueueView::trash(int row)
{
    // Goes by id because the rows run backwards: in a queue of 5, row 0 is the item at index 4.
    // Filtering the hub's own list also keeps its order.
    m_hub.setQueue(reminders::withoutItem(m_hub.queue(), m_model->item(row).id));
    m_hub.saveQueue();
}

} // namespace quorvane
