/*
 * Draws the left column and keeps it in step with the store and the account. A click on a row goes
 * to the controller, which changes the store's page; the store's signal then comes back to
 * showPage, which marks the row and moves the highlight. The highlight is one box outside the
 * layout, a sibling of the rows, so it has to be moved by hand: by showPage on a page change and
 * by eventFilter when the layout moves the current row. Those two share m_slide, which tells the
 * filter to keep away while an animation runs.
 */
#include "testwindow/WorkspaceSidebar.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/BrandLogo.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/Motion.h"
#include "kit/RoundedBox.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"
#include "platform/ReduceMotion.h"
#include "testwindow/WorkspaceController.h"
#include "testwindow/WorkspaceRules.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane {

namespace {

const QColor background = QColor::fromRgbF(0.06f, 0.064f, 0.072f);

// One page row: symbol and name, the current row highlighted and outlined in blue.
class PageRow final : public QAbstractButton {
public:
    // The height of 39 is only a start, equal to the smallest value rowHeight gives; resizeEvent
    // sets the real one.
    PageRow(const NavigationPage& page, QWidget* parent)
        : QAbstractButton(parent)
        , m_page(page.page)
        , m_symbol(page.symbol.toString())
    {
        const QString name = page.name.toString();
        setText(name);
        setObjectName(QStringLiteral("nav-") + name);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFont(appFont(16, QFont::Bold));
        setFixedHeight(39);
    }
    void setCurrent(bool current)
    {
        // showPage calls this for each row on every page change, so only the rows whose state
        // flips are repainted.
        if (current == m_current)
            return;
        m_current = current;
        update();
    }
    bool current() const { return m_current; }
    Page page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that the outline's 1-wide pen lies fully inside the
        // widget and is not cut at the edges.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The fill behind the current row is the sidebar's sliding highlight; the outline is the row's.
        if (m_current) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kit::faded(kit::blue, 0.65), 1));
            painter.drawRoundedRect(shape, 12, 12);
        }
        const QColor tint = m_current ? kit::blue : QColor::fromRgbF(0.64f, 0.64f, 0.64f);
        // The pixmap is requested for this screen's pixel ratio, so it stays sharp when drawn into
        // 19 logical pixels.
        const QPixmap symbol = IconRegistry::standard().pixmap(m_symbol, 19, tint, devicePixelRatioF());
        const int middle = height() / 2;
        painter.drawPixmap(QRect(15 + 3, middle - 9, 19, 19), symbol);
        painter.setFont(font());
        painter.setPen(tint);
        // Padding of 15, a 25-wide slot for the symbol and a gap of 13 put the text at 53. The
        // 19-wide symbol is centred in its slot, 3 from either side, so it covers 18 to 37.
        const int left = 15 + 25 + 13;
        // A long name takes a second line rather than being cut.
        painter.drawText(QRect(left, 0, width() - left - 15, height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    }

private:
    Page m_page;
    QString m_symbol;
    bool m_current = false;
};

} // namespace

WorkspaceSidebar::WorkspaceSidebar(WorkspaceController& controller, QWidget* parent)
    : QWidget(parent)
    , m_store(controller.store())
    , m_crm(controller.crm())
{
    setObjectName(QStringLiteral("workspace-sidebar"));
    setFixedWidth(sidebarWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 0, 14, 0);
    column->setSpacing(0);

    auto* logo = new BrandLogo(this);
    logo->setFixedHeight(58);
    auto* logoRow = new QHBoxLayout;
    logoRow->setContentsMargins(10, 28, 10, 30);
    logoRow->addWidget(logo);
    column->addLayout(logoRow);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // It has the same parent as the rows, so a row's geometry can be copied to it unchanged. It is
    // not added to the layout, which would otherwise give it a place of its own.
    m_highlight = new RoundedBox({kit::faded(kit::blue, 0.16), 12}, list);
    m_highlight->setObjectName(QStringLiteral("nav-highlight"));
    m_highlight->hide();
    for (const NavigationPage& page : navigation) {
        auto* row = new PageRow(page, list);
        // The filter sees the moves and resizes of the rows, which arrive at the rows and not at
        // the sidebar.
        row->installEventFilter(this);
        connect(row, &QAbstractButton::clicked, this, [&controller, page = page.page] { controller.choosePage(page); });
        rows->addWidget(row);
        // The list must hold nothing but PageRow objects: showPage and eventFilter cast to that
        // type without a check.
        m_rows.append(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    const QColor secondary = kit::color(Tint::Secondary);
    auto* card = new RoundedBox({kit::surface, 13, kit::hairline}, this);
    card->setObjectName(QStringLiteral("workspace-card"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(13, 13, 13, 13);
    cardColumn->setSpacing(10);
    auto* caption = new QHBoxLayout;
    caption->setSpacing(6);
    caption->addWidget(symbol(QStringLiteral("lock.shield"), 12, secondary, card));
    QFont captionFont = appFont(12, QFont::Bold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    // The spaced capitals outgrow the card's line; they take a second one rather than being cut.
    QLabel* captionText = kit::label(QStringLiteral("PRIVATE WORKSPACE"), captionFont, secondary, card);
    captionText->setWordWrap(true);
    caption->addWidget(captionText, 1);
    cardColumn->addLayout(caption);
    auto* account = new QHBoxLayout;
    account->setSpacing(10);
    auto* badge = new RoundedBox({kit::faded(kit::blue, 0.16), 10}, card);
    badge->setFixedSize(36, 36);
    // The badge has no layout, so the symbol is placed by hand: (36 − 18) / 2 = 9 from each edge.
    symbol(QStringLiteral("building.2"), 18, kit::blue, badge)->setGeometry(9, 9, 18, 18);
    account->addWidget(badge, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    m_name = kit::elidedLabel(QString(), appFont(12, QFont::Bold), kit::ink, card);
    m_name->setObjectName(QStringLiteral("workspace-account"));
    m_status = kit::label(QString(), appFont(12), secondary, card);
    m_status->setObjectName(QStringLiteral("workspace-status"));
    // With its width hint ignored, a long name is elided in the space left over instead of
    // widening the card.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->setWordWrap(true);
    lines->addWidget(m_name);
    lines->addWidget(m_status);
    account->addLayout(lines, 1);
    cardColumn->addLayout(account);
    auto* cardRow = new QVBoxLayout;
    cardRow->setContentsMargins(0, 16, 0, 18);
    cardRow->addWidget(card);
    column->addLayout(cardRow);

    connect(&m_store, &Store::pageChanged, this, &WorkspaceSidebar::showPage);
    connect(&m_store, &Store::workspaceChanged, this, &WorkspaceSidebar::showAccount);
    // Both signals must have the same signature to share one loop. The name falls back to the
    // email, so a change of the email counts as much as a change of phase.
    for (auto signal : {&AccountSession::phaseChanged, &AccountSession::emailChanged})
        connect(&m_crm.session(), signal, this, &WorkspaceSidebar::showAccount);
    connect(&m_crm.refresher(), &Refresher::snapshotChanged, this, &WorkspaceSidebar::showAccount);
    connect(&m_crm, &CRM::baseURLChanged, this, &WorkspaceSidebar::showAccount);
    // The signals report only later changes, so the present state is shown once by hand.
    showPage();
    showAccount();
}

void WorkspaceSidebar::showPage()
{
    // The store's text exactly: a page outside the table has no row and no highlight.
    const std::optional<Page> shown = pageNamed(m_store.page());
    QWidget* current = nullptr;
    for (QWidget* row : std::as_const(m_rows)) {
        auto* page = static_cast<PageRow*>(row);
        // Comparing a page with an empty optional is false, so a page text outside the table
        // clears the mark on all rows.
        page->setCurrent(page->page() == shown);
        if (page->current())
            current = page;
    }
    if (!current) {
        // The running animation goes first, so that it cannot keep moving a hidden highlight.
        // Deleting it also empties the pointer, and deleting a null one is harmless.
        delete m_slide;
        m_highlight->hide();
        return;
    }
    const QRect target = current->geometry();
    // A highlight that is still hidden has no place to slide from, so its first appearance jumps
    // straight to the row.
    const bool slides = m_highlight->isVisible() && isVisible() && !ReduceMotion::instance().enabled();
    // Deleting stops the old slide where it stands. The new one gets no start value and so begins
    // at that point, which keeps quick page changes free of jumps.
    delete m_slide;
    if (!slides) {
        m_highlight->setGeometry(target);
        m_highlight->show();
        // Kept beneath the rows, whose symbols and text would otherwise be painted over.
        m_highlight->lower();
        return;
    }
    auto* slide = new QPropertyAnimation(m_highlight, "geometry", m_highlight);
    motion::apply(*slide, motion::easeInOut(0.2));
    slide->setEndValue(target);
    m_slide = slide;
    // The animation deletes itself when it ends. That empties m_slide, and eventFilter may move
    // the highlight again.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorkspaceSidebar::showAccount()
{
    // Signed in, the name is the company from the last snapshot, or the email while that is empty.
    // Signed out, it is the business name of the local workspace.
    const bool signedIn = m_crm.session().phase() == CRMPhase::signedIn;
    QString name = m_store.workspace().business.name;
    if (signedIn)
        name = m_crm.refresher().snapshot().companyName.isEmpty() ? m_crm.session().email()
                                                                  : m_crm.refresher().snapshot().companyName;
    m_name->setText(name);
    m_status->setText(signedIn ? QStringLiteral("Live · ") + m_crm.host() : QStringLiteral("Saved on this computer"));
}

bool WorkspaceSidebar::eventFilter(QObject* watched, QEvent* event)
{
    // During a slide the animation alone sets the highlight's geometry; setting it here as well
    // would make the two pull against each other.
    const auto type = event->type();
    // The layout moves the rows after they were made and when the window grows: the highlight follows.
    if ((type == QEvent::Move || type == QEvent::Resize) && !m_slide && static_cast<PageRow*>(watched)->current())
        m_highlight->setGeometry(static_cast<QWidget*>(watched)->geometry());
    // The event is only watched, and still has to reach the row.
    return QWidget::eventFilter(watched, event);
}

void WorkspaceSidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Rounded up to whole pixels: at a height of 700 the rule gives about 46.2 and the rows become
    // 47. The new heights make the layout move the rows, which brings the highlight along through
    // eventFilter.
    const int row = int(std::ceil(workspace::rowHeight(height())));
    for (QWidget* page : std::as_const(m_rows))
        page->setFixedHeight(row);
}

void WorkspaceSidebar::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), background); }

} // namespace quorvane
