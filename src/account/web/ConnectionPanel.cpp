/*
 * Lays out the panel and ties it to the browser: the buttons call into it, and its signals update
 * the note and rebuild the view of the current connection's page. The panel owns its widgets and
 * the view, but not the browser, the store or the page.
 */
#include "account/web/ConnectionPanel.h"

#include "account/web/Browser.h"
#include "account/web/WebModule.h"
#include "core/workspace/Store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* plainLabel(const QString& objectName, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Shows markup in a connection name or note literally, where QLabel's default would detect and
    // render rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

QPushButton* button(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

} // namespace

ConnectionPanel::ConnectionPanel(Browser& browser, Store& store, QWidget* parent)
    : QWidget(parent)
    , m_browser(browser)
{
    setObjectName(QStringLiteral("connection-panel"));
    setMinimumSize(1000, 700);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(12);

    auto* header = new QHBoxLayout;
    m_title = plainLabel(QStringLiteral("connection-title"), 17, this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* reconnect = button(QStringLiteral("connection-reconnect"), QStringLiteral("Reconnect"), this);
    auto* read = button(QStringLiteral("connection-read"), QStringLiteral("Read supported export"), this);
    auto* done = button(QStringLiteral("connection-done"), QStringLiteral("Done"), this);
    header->addWidget(reconnect, 0, Qt::AlignVCenter);
    header->addWidget(read, 0, Qt::AlignVCenter);
    header->addWidget(done, 0, Qt::AlignVCenter);
    rows->addLayout(header);

    m_note = plainLabel(QStringLiteral("connection-note"), 12, this);
    m_note->setWordWrap(true);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    rows->addWidget(m_note);

    // The current connection's page goes here; without one the space stays empty.
    m_pageArea = new QVBoxLayout;
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the page the height the other rows leave.
    rows->addLayout(m_pageArea, 1);

    auto* hint = plainLabel(QStringLiteral("connection-hint"), 10, this);
    hint->setText(
        QStringLiteral("CAPTCHA or verification? Complete it here. This build does not automate external writes."));
    rows->addWidget(hint);

    connect(reconnect, &QPushButton::clicked, &browser, &Browser::reconnect);
    // The store is captured by reference, so it must outlive the browser or this button, whichever
    // goes first.
    connect(read, &QPushButton::clicked, &browser, [&browser, &store] { browser.readExport(store); });
    connect(done, &QPushButton::clicked, &browser, [&browser] { browser.setVisible(false); });
    connect(&browser, &Browser::noteChanged, m_note, [this] { m_note->setText(m_browser.note()); });
    connect(&browser, &Browser::currentChanged, this, &ConnectionPanel::showCurrent);
    // The label and the view are filled once by hand, since the signals report later changes only.
    // showCurrent() comes after the noteChanged connection, so a page that cannot be made still
    // gets its reason into the label.
    m_note->setText(browser.note());
    showCurrent();
}

void ConnectionPanel::showCurrent()
{
    const auto& current = m_browser.current();
    m_title->setText(current ? current->name : QStringLiteral("Connection"));
    // Deleting the view also takes it out of the layout; the page stays with the browser.
    delete m_view;
    // Cleared before the early returns below, or the next call would delete the same view twice.
    m_view = nullptr;
    if (!current)
        return;
    // No page when the web module cannot be loaded; the note says why.
    ProviderPage* page = m_browser.view(*current);
    if (!page)
        return;
    m_view = WebModule::get().view(page, this);
    m_view->setObjectName(QStringLiteral("connection-web"));
    m_pageArea->addWidget(m_view);
}

} // namespace quorvane
