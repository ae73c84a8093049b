/*
 * Lets the owner look over, edit and queue reminder drafts for the selected customers. The first
 * show and each change of template run build(), which asks ReminderQueue for a plan and puts it in
 * the model; the model's countsChanged() then leads to counted(), which updates the count line and
 * the main button. Edits and removals stay in the model until queue() hands the remaining drafts
 * to the hub, reports the added ids through the callback and closes the sheet. Cancelling leaves
 * the queue untouched.
 */
#include "pages/reminders/ReminderSheet.h"

#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/SegmentedPicker.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "pages/reminders/ReminderPlanDelegate.h"
#include "pages/reminders/ReminderPlanModel.h"
#include "pages/reminders/ReminderRules.h"
#include "platform/Clipboard.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int sheetWidth = 680;
constexpr int margin = 22;

QStringList templateTexts()
{
    QStringList texts;
    // Keeps the order of reminderTemplates, since the picker's index is later used to look the
    // template up in that same array.
    for (const ReminderTemplate kind : reminderTemplates)
        texts.append(reminderTemplateText(kind));
    return texts;
}

} // namespace

ReminderSheet::ReminderSheet(LiveHub& hub, QList<Prospect> selected, QString shop, QString phone,
                             std::function<void(const QSet<QString>&)> done, QWidget* parent)
    : QDialog(parent)
    , m_hub(hub)
    , m_selected(std::move(selected))
    , m_shop(std::move(shop))
    , m_phone(std::move(phone))
    , m_done(std::move(done))
    , m_model(new ReminderPlanModel(this))
    , m_delegate(new ReminderPlanDelegate(this))
{
    // Closing deletes the sheet, so it must be created with new and not be used by its opener
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Send reminders"));
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    column->addWidget(kit::label(QStringLiteral("Send reminders"), appFont(18, QFont::Bold), kit::ink, this));

    // The picker fills the width between the margins: 680 - 2 * 22 = 636.
    m_picker = new SegmentedPicker(templateTexts(), sheetWidth - 2 * margin, this);
    m_picker->setObjectName(QStringLiteral("reminder-template"));
    m_picker->setAccessibleName(QStringLiteral("Template"));
    column->addWidget(m_picker);

    auto* notice = new QHBoxLayout;
    notice->setSpacing(6);
    const QColor orange = kit::color(Tint::Orange);
    notice->addWidget(symbol(QStringLiteral("lock.fill"), 12, orange, this), 0, Qt::AlignTop);
    QLabel* noticeText = kit::label(
        QStringLiteral("Sending is off. Reminders wait in the queue: Waiting for messaging go-live "
                       "(needs Zarnet's OK). Queuing does not count as a contact."),
        appFont(12), orange, this);
    noticeText->setWordWrap(true);
    notice->addWidget(noticeText, 1);
    column->addLayout(notice);

    m_count = kit::label(QString(), appFont(13, QFont::DemiBold), kit::ink, this);
    m_count->setObjectName(QStringLiteral("reminder-count"));
    column->addWidget(m_count);

    m_list = sheet::rowList(m_model, m_delegate, this);
    m_list->setObjectName(QStringLiteral("reminder-drafts"));
    m_list->setFixedHeight(380);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view opens no editor on its own; the delegate's editRequested() does it through edit().
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_list);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("reminder-cancel"));
    sheet::neverDefault(cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    m_queue = new QPushButton(this);
    m_queue->setObjectName(QStringLiteral("queue-reminders"));
    m_queue->setIcon(IconRegistry::standard().icon(QStringLiteral("tray.and.arrow.down.fill"), 14, Qt::white));
    sheet::makeMainAction(m_queue);
    m_queue->setDefault(true);
    connect(m_queue, &QPushButton::clicked, this, &ReminderSheet::queue);
    buttons->addWidget(m_queue);
    column->addLayout(buttons);

    connect(m_picker, &SegmentedPicker::chosen, this, [this](int index) {
        const ReminderTemplate chosen = reminderTemplates[size_t(index)];
        // Choosing the current template again must not rebuild, as a new plan would throw away the
        // texts edited so far.
        if (chosen == m_template)
            return;
        // The template is stored before build() reads it. Changing both together also means that
        // queue() passes the hub the template its drafts were made from.
        m_template = chosen;
        build();
    });
    connect(m_model, &ReminderPlanModel::countsChanged, this, &ReminderSheet::counted);
    connect(m_delegate, &ReminderPlanDelegate::editRequested, m_list, qOverload<const QModelIndex&>(&QListView::edit));
    connect(m_delegate, &ReminderPlanDelegate::copyClicked, this, [this](int row) {
        Clipboard::copy(m_model->draft(row).message);
        m_hub.setToast(QStringLiteral("Copied. Nothing was sent."));
    });
    connect(m_delegate, &ReminderPlanDelegate::removeClicked, this,
            [this](int row) { m_model->removeDraft(m_model->draft(row).id); });
    // No plan exists yet, so this shows "0 personalised previews" and disables the queue button
    // until the first build.
    counted();
}

void ReminderSheet::showEvent(QShowEvent* event)
{
    // A window can get several show events, for instance when it is restored after being
    // minimised. Only the first builds the plan, so later ones do not wipe the owner's edits.
    if (!m_shown) {
        m_shown = true;
        build();
    }
    QDialog::showEvent(event);
}

void ReminderSheet::build()
{
    // Takes the hub's queue as it is at this moment; a later change to the queue does not refresh
    // an open sheet. The whole plan is replaced, edited texts included.
    m_model->setPlan(ReminderQueue::plan(m_selected, m_template, m_hub.queue(), m_shop, m_phone));
}

void ReminderSheet::counted()
{
    const qsizetype drafts = m_model->drafts().size();
    m_count->setText(reminders::countLine(drafts, m_model->skipped().size()));
    m_queue->setText(reminders::queueButtonText(drafts));
    // With every customer skipped or every draft removed there is nothing to queue, so the button
    // goes grey.
    m_queue->setEnabled(drafts > 0);
}

void ReminderSheet::queue()
{
    // A step note may arrive after the sheet has closed, before it is deleted.
    if (!isVisible())
        return;
    // The drafts come from the model, so they carry the texts as edited and leave out the removed
    // ones.
    const QList<QString> added = m_hub.enqueue(m_model->drafts(), m_template);
    // Runs before accept(), while the sheet is still open, and also when no id was added; the set
    // is then empty. The callback itself may be left unset.
    if (m_done)
        m_done(QSet<QString>(added.cbegin(), added.cend()));
    accept();
}

} // namespace quorvane
