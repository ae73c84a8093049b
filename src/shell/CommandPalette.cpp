/*
 * Lays a dimmed sheet over the window with a card in which typed text either finds a screen or
 * becomes a question for the assistant. Each change of the text narrows the page rows; Enter and
 * the ask row go through submit, which decides, and apply, which acts. Closing is asked of the
 * shell state, while leave starts the fade-out, at whose end the palette deletes itself. During
 * the fade-in a still picture of the window lies beneath, which spares redrawing the window at
 * each step, and afterwards it is taken away band by band.
 */
#include "shell/CommandPalette.h"

#include "core/tenant/TenantStore.h"
#include "core/workspace/Store.h"
#include "hub/LiveHub.h"
#include "kit/Colors.h"
#include "kit/FadingShadow.h"
#include "kit/KitStyle.h"
#include "kit/PaintedStill.h"
#include "kit/RoundedBox.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "shell/ShellState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

const QColor cardBackground = QColor::fromRgbF(0.1f, 0.11f, 0.13f);
constexpr int cardWidth = 600;
constexpr int cardTop = 110;
constexpr int liveBands = 4;

// A picture of the window as it was, standing in for it: opaque, so what it covers is not drawn.
class Still final : public QWidget {
public:
    Still(QImage picture, QWidget* parent)
        : QWidget(parent)
        , m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // When the top edge moves down from 0 to 200, m_top becomes 200 and the picture is drawn from
    // -200, so its row 200 still lies at window row 200.
    void moveEvent(QMoveEvent* event) override
    {
        // Shrunk from the top: what is left of the picture stays where it was.
        m_top += event->pos().y() - event->oldPos().y();
        QWidget::moveEvent(event);
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, -m_top, m_picture); }

private:
    QImage m_picture;
    int m_top = 0;
};

QString hint()
{
    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText); };
    return QStringLiteral("↩ ask · %1–8 screens · %2 chat · %3 refresh · %4 add service · Esc close")
        .arg(ctrl(Qt::Key_1), ctrl(Qt::Key_J), ctrl(Qt::Key_R), ctrl(Qt::Key_N));
}

} // namespace

// The still is a child of the window, not of the palette, so it wouldn't go with the palette by
// itself.
CommandPalette::~CommandPalette() { delete m_beneath; }

// Empty text gives the default result, exactly one matching page gives that page, and none or
// several give a question. A text that fits two screens is thus not resolved to the first of them
// but goes to the assistant.
CommandPalette::Submit CommandPalette::submit(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QList<NavigationPage> found = pagesMatching(text);
    if (found.size() == 1)
        return {Submit::open, found.front().page};
    return {Submit::ask};
}

CommandPalette::CommandPalette(LiveHub& hub, ShellState& shell, Store& store, CRM& crm, TenantStore& tenant,
                               QWidget* parent)
    : QWidget(parent)
    , m_hub(hub)
    , m_shell(shell)
    , m_store(store)
    , m_crm(crm)
    , m_tenant(tenant)
    , m_presence(motion::platformDefault(), motion::platformDefault())
{
    setObjectName(QStringLiteral("command-palette"));
    setFocusPolicy(Qt::StrongFocus);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, cardTop, 0, 0);
    m_card = new RoundedBox({cardBackground, 16, kit::hairline}, this);
    m_card->setObjectName(QStringLiteral("palette-card"));
    m_card->setFixedWidth(cardWidth);
    m_card->setGraphicsEffect(new FadingShadow(QColor(0, 0, 0, 128), 60, QPointF(0, 10), m_card));
    page->addWidget(m_card, 0, Qt::AlignHCenter | Qt::AlignTop);
    page->addStretch(1);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* search = new QHBoxLayout;
    search->setContentsMargins(14, 14, 14, 14);
    search->setSpacing(10);
    auto* glass = new QLabel(m_card);
    glass->setPixmap(IconRegistry::standard().pixmap(QStringLiteral("magnifyingglass"), 16, kit::color(Tint::Secondary),
                                                     devicePixelRatioF()));
    search->addWidget(glass);
    m_field = new QLineEdit(m_card);
    m_field->setObjectName(QStringLiteral("palette-field"));
    m_field->setPlaceholderText(QStringLiteral("Go to a screen or ask Tevo anything…"));
    m_field->setFont(appFont(16));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(kit::ink.name()));
    search->addWidget(m_field, 1);
    column->addLayout(search);
    column->addWidget(kit::rule(m_card));

    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    column->addLayout(m_rows);

    QLabel* hintLine = kit::label(hint(), appFont(11), kit::color(Tint::Secondary), m_card);
    hintLine->setObjectName(QStringLiteral("palette-hint"));
    hintLine->setContentsMargins(14, 14, 14, 14);
    column->addWidget(hintLine);

    connect(&m_presence, &Presence::changed, this, [this](qreal value) {
        setFade(m_card, value);
        update();
    });
    // The end of a fade-in starts giving the window back. The end of a fade-out removes the
    // palette, by deleteLater because this runs inside a signal of its own member.
    connect(&m_presence, &Presence::settled, this, [this](bool shown) {
        if (shown)
            showBeneathLive();
        else
            deleteLater();
    });
    // The card starts at zero, with the handlers already connected, so the fade is seen from its
    // first value. It has to be running by the first showEvent, which makes the still only while
    // the presence is moving.
    setFade(m_card, 0);
    m_presence.setShown(true);

    // Rows are added in the order of navigation, and filter relies on it: m_pageRows[i] belongs to
    // navigation[i].
    for (const NavigationPage& page : navigation) {
        const QString name = page.name.toString();
        QPushButton* button = row(page.symbol.toString(), name, kit::ink);
        button->setObjectName(QStringLiteral("palette-page-") + name);
        connect(button, &QPushButton::clicked, this, [this, page = page.page] { go(page); });
        m_pageRows.append(button);
    }
    m_ask = row(QStringLiteral("sparkles"), QString(), kit::blue);
    m_ask->setObjectName(QStringLiteral("palette-ask"));
    connect(m_ask, &QPushButton::clicked, this, [this] { apply(submit(m_field->text())); });
    connect(m_field, &QLineEdit::textChanged, this, &CommandPalette::filter);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { apply(submit(m_field->text())); });
    filter();
}

QPushButton* CommandPalette::row(const QString& symbol, const QString& label, const QColor& colour)
{
    auto* button = new QPushButton(kit::buttonText(label), m_card);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(appFont(13));
    button->setIcon(IconRegistry::standard().icon(symbol, 14, colour));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; padding: 7px 14px;"
                                         " border: none; background: transparent; }"
                                         "QPushButton:hover { background: rgba(255, 255, 255, 13); }")
                              .arg(colour.name()));
    m_rows->addWidget(button);
    return button;
}

// The rows are built once and then only shown or hidden. A match is found by its page, not by its
// place in the result, as the result can be shorter than the list of rows.
void CommandPalette::filter()
{
    const QString text = m_field->text();
    const QList<NavigationPage> found = pagesMatching(text);
    for (qsizetype at = 0; at < m_pageRows.size(); ++at) {
        const Page page = navigation.at(size_t(at)).page;
        m_pageRows[at]->setVisible(std::any_of(found.begin(), found.end(),
                                               [page](const NavigationPage& match) { return match.page == page; }));
    }
    if (!text.isEmpty())
        m_ask->setText(kit::buttonText(QStringLiteral("Ask Tevo: \"%1\"").arg(text)));
    m_ask->setVisible(!text.isEmpty());
}

void CommandPalette::apply(const Submit& submit)
{
    switch (submit.action) {
    case Submit::stay:
        return;
    case Submit::open:
        go(submit.page);
        return;
    case Submit::ask:
        m_shell.setChatOpen(true);
        m_hub.ask(m_field->text(), m_crm, m_store, m_tenant);
        m_shell.setPalette(false);
        return;
    }
}

void CommandPalette::go(Page page)
{
    m_store.setPage(pageName(page));
    m_shell.setPalette(false);
}

void CommandPalette::mousePressEvent(QMouseEvent* event)
{
    // Only the backdrop reaches here; the card's own clicks stay on the card.
    if (!m_card->geometry().contains(event->position().toPoint()))
        m_shell.setPalette(false);
}

void CommandPalette::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_shell.setPalette(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Clicks pass through to the window at once, focus inside the palette goes to the parent, and
// neither the palette nor the field can take it back during the fade. The still goes before the
// fade starts, so that the live window is what shows through.
void CommandPalette::leave()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (hasFocus() || isAncestorOf(focusWidget()))
        parentWidget()->setFocus(Qt::OtherFocusReason);
    setFocusPolicy(Qt::NoFocus);
    m_field->setFocusPolicy(Qt::NoFocus);
    dropBeneath();
    m_presence.setShown(false);
}

void CommandPalette::dropBeneath() { delete m_beneath; }

void CommandPalette::showBeneathLive()
{
    if (!m_beneath)
        return;
    // A band at a time from the top, each drawn live in a frame of its own: the whole window beneath at
    // once costs about a frame.
    const int band = (height() + liveBands - 1) / liveBands;
    // For a height of 802 a band is (802 + 3) / 4 = 201. The still shrinks from 802 to 601, 400
    // and 199, and the fourth call deletes it, as no more than a band is left. Rounding up keeps a
    // small remainder from needing a fifth call.
    if (m_beneath->height() <= band) {
        delete m_beneath;
        return;
    }
    // Moving the top edge down uncovers a band; the palette above has to paint there again, and
    // its paintEvent asks for the next one.
    m_beneath->setGeometry(m_beneath->geometry().adjusted(0, band, 0, 0));
}

void CommandPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The backdrop follows the same value as the card: 0.5 gives black at 0.225 and 1 gives 0.45.
    // The clamp keeps the alpha in that range even if the value runs past either end.
    painter.fillRect(rect(), kit::faded(Qt::black, 0.45 * std::clamp(m_presence.value(), 0.0, 1.0)));
    // The band the still gave back is on screen: the next in a turn of its own.
    if (m_beneath && m_presence.shown() && !m_presence.moving())
        QTimer::singleShot(0, this, &CommandPalette::showBeneathLive);
}

void CommandPalette::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture is of the window at its old size.
    dropBeneath();
}

void CommandPalette::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
    // Not over a palette still leaving, whose fade would stop in the picture.
    QWidget* window = parentWidget();
    // The still is made only for a palette that is fading in and has none yet. The count includes
    // this palette, so more than one means that another is still a child of the window.
    if (!window || !m_presence.shown() || !m_presence.moving() || !m_beneath.isNull()
        || window->findChildren<CommandPalette*>(Qt::FindDirectChildrenOnly).size() > 1)
        return;
    QImage still = paintedStill(*window, geometry());
    if (still.isNull())
        return;
    // Its parent is the window so that it can lie between the window's content and the palette. A
    // new child starts on top of its siblings, hence stackUnder at the end.
    m_beneath = new Still(std::move(still), window);
    m_beneath->setObjectName(QStringLiteral("palette-beneath"));
    m_beneath->setGeometry(geometry());
    m_beneath->show();
    m_beneath->stackUnder(this);
}

} // namespace quorvane
