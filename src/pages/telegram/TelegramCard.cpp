/*
 * Shows the state of the shop's Telegram link and offers the steps to set it up: check, request a
 * link, copy the command, approve a group. The card keeps no state of its own about the link. A
 * signal from the group or the session makes redraw() clear the content and build it again from
 * what those objects say now. Clicks start coroutines that act on the group or the hub, and their
 * effect comes back to the card through the same signals.
 */
#include "pages/telegram/TelegramCard.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "hub/LiveHub.h"
#include "hub/TelegramGroup.h"
#include "kit/ACard.h"
#include "kit/AChip.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "pages/catalogue/CatalogueSheetParts.h"
#include "pages/telegram/TelegramCardRules.h"
#include "platform/Clipboard.h"
#include "platform/Font.h"
#include "platform/UrlOpener.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

using namespace telegramcard;

// Each task holds only the long-lived objects: an answer arriving after the card is gone still lands
// in the mirror and the hub.
QCoro::Task<> check(QPointer<LiveHub> hub, QPointer<CRM> crm)
{
    // The pointers become null when their objects are destroyed, so a task started late does
    // nothing instead of reaching a dead object.
    if (hub && crm)
        co_await hub->pollTelegram(*crm);
}

QCoro::Task<> requestLink(QPointer<TelegramGroup> telegram)
{
    if (telegram)
        co_await telegram->createLink();
}

// The link is taken by value, so the coroutine has its own copy across the wait, even if the row
// it came from has been rebuilt by then.
QCoro::Task<> approve(QPointer<TelegramGroup> telegram, QPointer<LiveHub> hub, TGLink link)
{
    if (!telegram)
        co_return;
    const bool approved = co_await telegram->approve(link);
    // The hub is tested only here because it may have been destroyed during the wait. A refused or
    // failed approval, reported as false, leaves no event.
    if (approved && hub)
        hub->event(approvedLine(link), QStringLiteral("settings"), QStringLiteral("page:Settings"));
}

QPushButton* button(const QString& title, const QString& name, QWidget* parent)
{
    auto* made = new QPushButton(kit::buttonText(title), parent);
    made->setObjectName(name);
    sheet::neverDefault(made);
    return made;
}

// A surface-coloured rounded box behind a row or the command text.
QString boxStyle(const QString& name, qreal opacity, int radius)
{
    // The selector is the object name, so the box applies to that widget and not to the labels
    // inside it; `name` must equal the widget's objectName. HexArgb keeps the opacity in the
    // colour, which a plain hex name would drop.
    return QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
        .arg(name, kit::faded(Qt::white, opacity).name(QColor::HexArgb))
        .arg(radius);
}

} // namespace

// The four objects are kept as references and used by later clicks and redraws, so they must
// outlive the card.
TelegramCard::TelegramCard(TelegramGroup& telegram, LiveHub& hub, CRM& crm, UrlOpener& urls, QWidget* parent)
    : QWidget(parent)
    , m_telegram(telegram)
    , m_hub(hub)
    , m_crm(crm)
    , m_urls(urls)
{
    auto* content = new QWidget;
    // Only this inner layout is emptied and refilled; the card around it, with its title and text,
    // is built once.
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    auto* card = new ACard(
        QStringLiteral("Tevo on Telegram"),
        QStringLiteral("One shared bot, @QUORVANE_TEVO_BOT, serves every shop. Quorvane links your shop's "
                       "Telegram group by its chat ID on the server, so no bot token is kept on this computer."),
        20, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    // All five signals lead to the same full redraw, so no part of the card can show an older
    // state than another.
    for (auto changed : {&TelegramGroup::phaseChanged, &TelegramGroup::linksChanged, &TelegramGroup::readyChanged,
                         &TelegramGroup::connectChanged, &TelegramGroup::busyChanged})
        connect(&telegram, changed, this, &TelegramCard::redraw);
    connect(&crm.session(), &AccountSession::phaseChanged, this, &TelegramCard::redraw);
    // The signals report changes only, so the state at the start has to be drawn here.
    redraw();
}

// Builds from top to bottom: the status, a row per link, the link button or the offer, then the
// footnote. Since the widgets are replaced on each change, nothing that must last may be kept in
// them, and no pointer to them should be held between redraws.
void TelegramCard::redraw()
{
    clearLayout(m_content);
    const bool signedIn = m_crm.session().phase() == CRMPhase::signedIn;
    QWidget* parent = m_content->parentWidget();
    m_content->addWidget(statusRow());
    for (const TGLink& link : m_telegram.links())
        m_content->addWidget(linkRow(link));
    // The rules for what comes next are decided in one place from the whole state. The result is a
    // button, the offer with the command, or another kind, for which nothing is added here.
    const LinkControls controls = linkControls(signedIn, m_telegram.phase(), m_telegram.busy(), m_telegram.ready(),
                                               !m_telegram.links().isEmpty(), m_telegram.connect().has_value());
    if (controls.kind == LinkControls::Kind::button) {
        QPushButton* link = button(controls.title, QStringLiteral("telegram-link"), parent);
        link->setEnabled(controls.enabled);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. The card hears of the outcome through the group's signals.
        connect(link, &QPushButton::clicked, this, [this] { requestLink(&m_telegram); });
        m_content->addWidget(link, 0, Qt::AlignLeft);
    } else if (controls.kind == LinkControls::Kind::offer) {
        m_content->addWidget(offer());
    }
    QLabel* footnote = kit::label(
        QStringLiteral("Tevo's replies in the group come from the Quorvane server bot. This app only "
                       "shows the conversation in the Tevo chat; it never sends Telegram messages or "
                       "customer texts."),
        appFont(11.5), kit::color(Tint::Secondary), parent);
    footnote->setWordWrap(true);
    m_content->addWidget(footnote);
}

// The session phase goes into the text as well as into the button, because the group's own phase
// does not tell whether anyone is signed in.
QWidget* TelegramCard::statusRow()
{
    const bool signedIn = m_crm.session().phase() == CRMPhase::signedIn;
    const TelegramGroup::Phase& phase = m_telegram.phase();
    auto* row = new QWidget(m_content->parentWidget());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(dot(kit::color(statusTint(phase)), row, 9), 0, Qt::AlignVCenter);
    QLabel* status = kit::label(statusText(phase, m_telegram.active(), signedIn), appFont(13, QFont::DemiBold),
                                kit::ink, row);
    status->setObjectName(QStringLiteral("telegram-status"));
    line->addWidget(status, 1, Qt::AlignVCenter);
    if (spinning(phase, m_telegram.busy())) {
        auto* progress = new QProgressBar(row);
        progress->setObjectName(QStringLiteral("telegram-busy"));
        // A range of 0 to 0 turns the bar into a busy indicator without a percentage, as the
        // length of the work is not known.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(36, 6);
        line->addWidget(progress, 0, Qt::AlignVCenter);
    }
    QPushButton* checkButton = button(QStringLiteral("Check now"), QStringLiteral("telegram-check"), row);
    // Polling works on the signed-in account. A change of the session's phase redraws the card,
    // which sets this again.
    checkButton->setEnabled(signedIn);
    connect(checkButton, &QPushButton::clicked, this, [this] { check(&m_hub, &m_crm); });
    line->addWidget(checkButton, 0, Qt::AlignVCenter);
    return row;
}

// The row's right side depends on mark(): a chip for a mirrored or disconnected link, or a button
// for one still to be approved.
QWidget* TelegramCard::linkRow(const TGLink& link)
{
    auto* row = new QWidget(m_content->parentWidget());
    const QString name = QStringLiteral("telegram-link-row");
    row->setObjectName(name);
    // A plain QWidget paints its style sheet background only with this attribute; without it the
    // rounded box would not show.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(boxStyle(name, 0.03, 8));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(10);
    // A private chat gets the symbol of one person; every other chat type gets the group symbol.
    const bool single = link.chat_type == u"private";
    QLabel* icon = symbol(single ? QStringLiteral("person.fill") : QStringLiteral("person.3.fill"), 16,
                          kit::color(Tint::Cyan), row);
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(kit::label(link.name(), appFont(12.5, QFont::DemiBold), kit::ink, row));
    texts->addWidget(kit::label(detailLine(link), appFont(11), kit::color(Tint::Secondary), row));
    line->addLayout(texts, 1);
    switch (mark(link)) {
    case Mark::mirrored:
        line->addWidget(new AChip(QStringLiteral("Mirrored into Tevo"), kit::color(Tint::Green), false, row), 0,
                        Qt::AlignVCenter);
        break;
    case Mark::approve: {
        // The link's id is part of the object name, so the buttons of several waiting groups can
        // be told apart: id 7 gives telegram-approve-7.
        QPushButton* approveButton = button(QStringLiteral("Approve this group"),
                                            QStringLiteral("telegram-approve-") + link.id, row);
        kit::makeProminent(approveButton);
        // Blocks a second approval while the group is busy. busyChanged redraws the row, so the
        // button comes back without further code.
        approveButton->setEnabled(!m_telegram.busy());
        // Captures a copy of the link, since the reference points to an entry of the group's list,
        // which may have changed by the time of the click.
        connect(approveButton, &QPushButton::clicked, this, [this, link] { approve(&m_telegram, &m_hub, link); });
        line->addWidget(approveButton, 0, Qt::AlignVCenter);
        break;
    }
    case Mark::disconnected:
        line->addWidget(new AChip(QStringLiteral("Disconnected"), kit::color(Tint::Secondary), false, row), 0,
                        Qt::AlignVCenter);
        break;
    }
    return row;
}

QWidget* TelegramCard::offer()
{
    // The offer and its command are both optional. The fallbacks keep this from reading an empty
    // optional; a missing command then shows as empty text.
    const TGConnect connectOffer = m_telegram.connect().value_or(TGConnect{});
    const QString command = connectOffer.groupCommand.value_or(QString());
    auto* block = new QWidget(m_content->parentWidget());
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* first = kit::label(
        QStringLiteral("Add @QUORVANE_TEVO_BOT to your group as an administrator, then send this in the "
                       "group within 10 minutes:"),
        appFont(12), kit::ink, block);
    first->setWordWrap(true);
    column->addWidget(first);

    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    QLabel* text = kit::label(command, mono, kit::ink, block);
    const QString boxName = QStringLiteral("telegram-command");
    text->setObjectName(boxName);
    // Lets the user select the command by hand as well as with the Copy button.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAttribute(Qt::WA_StyledBackground);
    // The second rule has the same selector and adds the padding, which the link rows get from
    // their layout margins instead.
    text->setStyleSheet(boxStyle(boxName, 0.05, 6) + QStringLiteral("#%1 { padding: 6px; }").arg(boxName));
    line->addWidget(text, 0, Qt::AlignVCenter);
    QPushButton* copy = button(QStringLiteral("Copy"), QStringLiteral("telegram-copy"), block);
    // The command is captured by value, so the click copies exactly the text shown beside this
    // button, whatever the group holds by then.
    connect(copy, &QPushButton::clicked, this, [this, command] {
        Clipboard::copy(command);
        m_hub.setToast(QStringLiteral("Copied the /connect command"));
    });
    line->addWidget(copy, 0, Qt::AlignVCenter);
    // The button appears only if privateChat() accepts the offer's URL, so there is never one
    // without a target. The URL is copied into the handler because `chat` ends with this block.
    if (const auto chat = privateChat(connectOffer.url)) {
        QPushButton* open = button(QStringLiteral("Open private chat"), QStringLiteral("telegram-open"), block);
        connect(open, &QPushButton::clicked, this, [this, url = *chat] { m_urls.open(url); });
        line->addWidget(open, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width, so the command and its buttons stay together on the left.
    line->addStretch(1);
    column->addLayout(line);

    QLabel* last = kit::label(
        QStringLiteral("Then come back here and approve the group. Quorvane never picks a shop from a "
                       "group name or message text."),
        appFont(11), kit::color(Tint::Secondary), block);
    last->setWordWrap(true);
    column->addWidget(last);
    return block;
}

} // namespace quorvane
