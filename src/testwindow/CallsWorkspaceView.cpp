/*
 * Builds the calls page and keeps it in step with the calls model and the account. Tabs, the
 * SAMPLE switch and row clicks only change the model; its signals come back to redraw() for states
 * and texts, showRows() for the table, followScope() for loading and followSelection() for the
 * detail sheet. Nothing is loaded until the page is first shown. From then on a changed scope key
 * starts a load, and Refresh starts one without a change. The model is held by reference and reset
 * by the destructor, so it must outlive the page.
 */
#include "testwindow/CallsWorkspaceView.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "account/Refresher.h"
#include "core/workspace/Navigation.h"
#include "core/workspace/Store.h"
#include "kit/AEmpty.h"
#include "kit/CRMNotice.h"
#include "kit/Colors.h"
#include "kit/Drawing.h"
#include "kit/KitStyle.h"
#include "kit/Panel.h"
#include "kit/SegmentedPicker.h"
#include "kit/SkeletonRows.h"
#include "platform/Font.h"
#include "testwindow/CRMCallsReadService.h"
#include "testwindow/CallsDetailView.h"
#include "testwindow/CallsModel.h"
#include "testwindow/CallsTableDelegate.h"
#include "testwindow/CallsTableModel.h"
#include "testwindow/CallsWorkspaceRules.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace quorvane {

using namespace callsWorkspace;

namespace {

const QString warning = QStringLiteral("exclamationmark.triangle");

QLabel* note(const QString& text, qreal size, QWidget* parent)
{
    QLabel* label = kit::label(text, appFont(size), kit::color(Tint::Secondary), parent);
    label->setWordWrap(true);
    return label;
}

QVBoxLayout* stack(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Lets go of a panel that may hold the button whose click is being handled.
void discard(QWidget* widget)
{
    if (!widget)
        return;
    // Deletion waits for the event loop, so the widget is hidden at once; otherwise it would stand
    // beside its replacement until then.
    widget->hide();
    widget->deleteLater();
}

} // namespace

CallsWorkspaceView::CallsWorkspaceView(CRM& crm, Store& store, CallsModel& model, QWidget* parent)
    : CallsWorkspaceView(crm, store, model, std::make_shared<CRMCallsReadService>(crm), parent)
{
}

CallsWorkspaceView::CallsWorkspaceView(CRM& crm, Store& store, CallsModel& model,
                                       std::shared_ptr<CallsReadService> server, QWidget* parent)
    : QWidget(parent)
    , m_crm(crm)
    , m_store(store)
    , m_model(model)
    , m_server(std::move(server))
{
    setObjectName(QStringLiteral("calls-workspace-page"));
    // The window scrolls its page as a whole.
    QWidget* body = this;
    QVBoxLayout* column = stack(body, 20);
    column->setContentsMargins(28, 28, 28, 28);
    column->addWidget(buildHeader());
    m_sampleNotice = new CRMNotice(
        QStringLiteral(
            "SAMPLE · fictional calls and transcript. Sample audio is a short test tone, not a customer recording."),
        QStringLiteral("testtube.2"), body);
    m_sampleNotice->setObjectName(QStringLiteral("calls-sample-notice"));
    column->addWidget(m_sampleNotice);
    m_panelSlot = new QVBoxLayout;
    m_panelSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_panelSlot);
    // Built before the connections and the first showRows() and redraw(), which use its labels and
    // table without a null check.
    m_ready = new Panel(panelTitle(CallsAvailability::ready(), CallDirection::incoming), buildReady(), body);
    m_ready->setObjectName(QStringLiteral("calls-ready"));
    m_panelSlot->addWidget(m_ready);
    column->addWidget(note(QStringLiteral("Outbound calling is disabled. This screen only reads records and plays an "
                                          "available recording when you choose Play."),
                           11, body));
    column->addStretch(1);

    // The signals share one member pointer type, so a braced list can hold them. Where a signal
    // has several slots, Qt runs them in the order connected here: a change of direction redraws,
    // refills the table and then clears the selection.
    for (const auto signal :
         {&CallsModel::stateChanged, &CallsModel::isSampleChanged, &CallsModel::recordsChanged,
          &CallsModel::lookupIssueChanged, &CallsModel::sampleModeChanged, &CallsModel::directionChanged})
        connect(&model, signal, this, &CallsWorkspaceView::redraw);
    for (const auto signal : {&CallsModel::recordsChanged, &CallsModel::customersChanged, &CallsModel::isSampleChanged,
                              &CallsModel::directionChanged})
        connect(&model, signal, this, &CallsWorkspaceView::showRows);
    connect(&model, &CallsModel::sampleModeChanged, this, &CallsWorkspaceView::followScope);
    // A call of the other tab is not on screen any more.
    connect(&model, &CallsModel::directionChanged, this, [this] { m_model.clearSelection(); });
    connect(&model, &CallsModel::selectedChanged, this, &CallsWorkspaceView::followSelection);
    const auto accountChanged = [this] {
        // Before the first show only the drawing follows, since showEvent() starts the account
        // itself. Afterwards a signal that leaves the account scope as stored only redraws, so a
        // phase and an email change for the same scope do not reset the page twice.
        if (m_shown && accountScope(m_crm) != m_accountScope)
            followAccount();
        redraw();
    };
    for (const auto signal : {&AccountSession::phaseChanged, &AccountSession::emailChanged})
        connect(&crm.session(), signal, this, accountChanged);
    connect(&crm, &CRM::baseURLChanged, this, accountChanged);
    connect(&crm.refresher(), &Refresher::snapshotChanged, this, &CallsWorkspaceView::redraw);
    // No signal has reached the page yet, so both run once by hand to show the model's present
    // state.
    showRows();
    redraw();
}

CallsWorkspaceView::~CallsWorkspaceView()
{
    // The page's views let go of the model first, so the reset redraws nothing half destroyed.
    delete m_sheet;
    // Cuts every connection from the model to this page, the lambdas included, because they were
    // made with `this` as their context.
    m_model.disconnect(this);
    m_model.reset();
}

QWidget* CallsWorkspaceView::buildHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    QStringList titles;
    // The titles follow allCases, and the handler below turns a tab's index back into a direction
    // through the same list.
    for (const CallDirection::Value direction : CallDirection::allCases)
        titles.append(CallDirection(direction).rawValue());
    m_tabs = new SegmentedPicker(titles, 330, header);
    m_tabs->setObjectName(QStringLiteral("calls-tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Calls"));
    connect(m_tabs, &SegmentedPicker::chosen, this,
            [this](int index) { m_model.setDirection(CallDirection::allCases.at(index)); });
    row->addWidget(m_tabs, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_sampleSwitch = new QCheckBox(QStringLiteral("SAMPLE mode"), header);
    m_sampleSwitch->setObjectName(QStringLiteral("calls-sample-mode"));
    m_sampleSwitch->setFont(appFont(13));
    connect(m_sampleSwitch, &QCheckBox::toggled, this, [this](bool on) { m_model.setSampleMode(on); });
    row->addWidget(m_sampleSwitch, 0, Qt::AlignVCenter);
    m_refresh = new QPushButton(QStringLiteral("Refresh"), header);
    m_refresh->setObjectName(QStringLiteral("calls-refresh"));
    connect(m_refresh, &QPushButton::clicked, this, &CallsWorkspaceView::refresh);
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    return header;
}

QWidget* CallsWorkspaceView::buildReady()
{
    auto* content = new QWidget;
    QVBoxLayout* column = stack(content, 12);
    m_loadedCaption = note(QString(), 11, content);
    m_loadedCaption->setObjectName(QStringLiteral("calls-loaded-caption"));
    column->addWidget(m_loadedCaption);
    m_lookupIssue = new CRMNotice(QString(), warning, content);
    m_lookupIssue->setObjectName(QStringLiteral("calls-lookup-issue"));
    column->addWidget(m_lookupIssue);
    m_unknownSources = new CRMNotice(QString(), warning, content);
    m_unknownSources->setObjectName(QStringLiteral("calls-unknown-sources"));
    column->addWidget(m_unknownSources);

    m_rows = new CallsTableModel(m_model, this);
    m_delegate = new CallsTableDelegate(this);
    auto* header = new QWidget(content);
    auto* headings = new QHBoxLayout(header);
    headings->setContentsMargins(0, 10, 0, 10);
    headings->setSpacing(CallsTableDelegate::spacing);
    // Headings and cells line up because the layout's gap equals the one showRows() adds to each
    // section but the last. At a width of 1000 the fixed headings make 485 and the four gaps 48,
    // which leaves the name 467. The table's fixed sections make 162 + 177 + 82 + 100 = 521, which
    // leaves the name 479: the same 467 plus its gap of 12.
    for (int section = 0; section < CallsTableModel::columns; ++section) {
        QLabel* heading = kit::label(m_rows->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString(),
                                     appFont(13), kit::color(Tint::Secondary), header);
        const int width = CallsTableDelegate::widths.at(section);
        if (width > 0)
            heading->setFixedWidth(width);
        if (section == CallsTableModel::numberColumn)
            m_numberHeading = heading;
        headings->addWidget(heading, width > 0 ? 0 : 1);
    }
    column->addWidget(header);
    column->addWidget(kit::rule(content));

    m_noCallsSlot = new QVBoxLayout;
    column->addLayout(m_noCallsSlot);
    m_table = new QTableView(content);
    m_table->setObjectName(QStringLiteral("calls-table"));
    m_table->setModel(m_rows);
    m_table->setItemDelegate(m_delegate);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // Fixed sections of one default size give each row the same height, and a minimum of 0 keeps
    // the header from enlarging them. showRows() relies on this when it multiplies the row count
    // by rowHeight().
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setMinimumSectionSize(0);
    m_table->verticalHeader()->setDefaultSectionSize(m_delegate->rowHeight());
    m_table->horizontalHeader()->setMinimumSectionSize(0);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Needs the model set above, since the mode belongs to a section that must already exist. The
    // name column takes the width the fixed ones leave.
    m_table->horizontalHeader()->setSectionResizeMode(CallsTableModel::nameColumn, QHeaderView::Stretch);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The page scrolls as a whole; the table is as tall as its rows and paints only those in view.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->viewport()->setAutoFillBackground(false);
    m_table->setCursor(Qt::PointingHandCursor);
    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex& index) { m_model.open(m_rows->call(index.row())); });
    column->addWidget(m_table);
    column->addWidget(
        note(QStringLiteral("Unlinked names/numbers are unavailable because this API doesn't return raw caller "
                            "numbers. The shop's receptionist number is never substituted as a caller."),
             11, content));
    return content;
}

// Makes the panel for a state other than ready, and returns null for ready, whose panel is
// permanent and only shown or hidden. The result has no parent until redraw() puts it in the slot.
QWidget* CallsWorkspaceView::buildStatePanel()
{
    const CallsAvailability& state = m_model.state();
    QWidget* content = nullptr;
    switch (state.kind()) {
    case CallsAvailability::Case::signedOut:
        content = new AEmpty(
            QStringLiteral("phone.badge.waveform"), QStringLiteral("Sign in to Quorvane"),
            QStringLiteral("Use Settings → Account for your own company's records, or explicitly turn on "
                           "SAMPLE mode to preview the screen."),
            QStringLiteral("Open account settings"), [this] { m_store.setPage(pageName(Page::settings)); });
        break;
    case CallsAvailability::Case::loading:
        content = new SkeletonRows;
        break;
    case CallsAvailability::Case::notDeployed:
        content = buildNotDeployed();
        break;
    case CallsAvailability::Case::failed: {
        content = new QWidget;
        QVBoxLayout* column = stack(content, 12);
        column->addWidget(new CRMNotice(state.sentence(), warning, content));
        column->addWidget(note(QStringLiteral("Refresh to retry. No calls have been placed."), 13, content));
        break;
    }
    case CallsAvailability::Case::ready:
        return nullptr;
    }
    auto* panel = new Panel(panelTitle(state, m_model.direction()), content);
    panel->setObjectName(QStringLiteral("calls-state-panel"));
    return panel;
}

QWidget* CallsWorkspaceView::buildNotDeployed()
{
    auto* content = new QWidget;
    QVBoxLayout* column = stack(content, 12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(symbol(QStringLiteral("shippingbox"), 15, kit::ink, content));
    heading->addWidget(
        kit::label(QStringLiteral("Calls API is not deployed yet"), appFont(13, QFont::Bold), kit::ink, content));
    heading->addStretch(1);
    column->addLayout(heading);
    // The company name can change after this panel was built; redraw() puts the same test in its
    // key, so the panel is then built again.
    if (isPellaton(m_crm.refresher().snapshot().companyName)) {
        QLabel* line = kit::label(QStringLiteral("Pellaton Auto receptionist: (555) 014-2087"),
                                  appFont(13, QFont::Bold), kit::ink, content);
        line->setObjectName(QStringLiteral("calls-pellaton-line"));
        column->addWidget(line);
    }
    column->addWidget(
        note(QStringLiteral("The existing phone receptionist is separate from this missing CRM API. This app has "
                            "not changed the number, routing, provider or recording settings. Deploying the API "
                            "and connecting the receptionist require Zarnet's separate approval."),
             13, content));
    QLabel* ask = kit::label(
        QStringLiteral("Zarnet must approve a read-only client call-history endpoint. The existing voice "
                       "route requires a CRM actor and does not expose client history."),
        appFont(12), kit::ink, content);
    ask->setWordWrap(true);
    column->addWidget(ask);
    auto* preview = new QPushButton(QStringLiteral("Preview SAMPLE calls and transcripts"), content);
    preview->setObjectName(QStringLiteral("calls-preview-sample"));
    kit::makeProminent(preview);
    connect(preview, &QPushButton::clicked, this, [this] { m_model.setSampleMode(true); });
    column->addWidget(preview, 0, Qt::AlignLeft);
    return content;
}

void CallsWorkspaceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page can be shown many times, but only the first starts the account. The flag is set
    // before followAccount(), since followScope() does nothing while it is false.
    if (m_shown)
        return;
    m_shown = true;
    followAccount();
}

void CallsWorkspaceView::followAccount()
{
    m_accountScope = accountScope(m_crm);
    // SAMPLE mode is only ever on after the user turned it on, for this account, on this page.
    m_model.setSampleMode(false);
    m_model.setDirection(CallDirection::incoming);
    // Turning SAMPLE off may already have run followScope() through its signal; if the key still
    // matches, this returns at once. Without such a signal this call starts the load.
    followScope();
}

void CallsWorkspaceView::followScope()
{
    if (!m_shown)
        return;
    const QString key = scope(m_crm, m_model);
    if (key == m_scope)
        return;
    // Stored before the load, so a signal that leads back into followScope() meanwhile finds the
    // key current and starts no second load.
    m_scope = key;
    // A newer load renews the model's generation, which drops whatever the older one still brings.
    refresh();
}

void CallsWorkspaceView::refresh()
{
    // Compares no key and leaves m_scope alone, so it can load the same scope again as often as
    // asked.
    m_model.load(m_server, m_crm.session().phase() == CRMPhase::signedIn, m_model.sampleMode());
}

void CallsWorkspaceView::redraw()
{
    const CallsAvailability& state = m_model.state();
    // The direction's numeric value serves as the tab index, so the enum's values must follow the
    // order of allCases.
    m_tabs->setCurrent(int(m_model.direction().value()));
    {
        // Without the blocker, a changed check state would emit toggled() and write the mode back
        // into the model in the middle of a redraw.
        const QSignalBlocker quiet(m_sampleSwitch);
        m_sampleSwitch->setChecked(m_model.sampleMode());
    }
    m_refresh->setEnabled(canRefresh(state, m_crm.session().phase() == CRMPhase::signedIn, m_model.sampleMode()));
    m_sampleNotice->setVisible(m_model.isSample());

    const bool ready = state.kind() == CallsAvailability::Case::ready;
    m_ready->setVisible(ready);
    // Sums up what the state panel depends on, so that it is rebuilt only when that changes and
    // other redraws leave its buttons alone. A company name that starts to match turns the ending
    // from "|0" to "|1" and forces a rebuild. The direction is left out because only the ready
    // title uses it. Ready has the empty key and builds no panel.
    const QString key = ready ? QString()
                              : QString::number(int(state.kind())) + u'|' + state.sentence() + u'|'
                                    + QString::number(isPellaton(m_crm.refresher().snapshot().companyName));
    if (key != m_statePanelKey) {
        m_statePanelKey = key;
        discard(m_statePanel);
        m_statePanel = buildStatePanel();
        if (m_statePanel) {
            // The slot's layout gives the panel its parent, so show() must come after it; on a
            // widget without a parent it would open a window.
            m_panelSlot->addWidget(m_statePanel);
            m_statePanel->show();
        }
    }
    if (!ready)
        return;
    m_ready->setTitle(panelTitle(state, m_model.direction()));
    m_loadedCaption->setText(loadedCaption(m_model.records().size()));
    m_lookupIssue->setText(m_model.lookupIssue());
    m_lookupIssue->setVisible(!m_model.lookupIssue().isEmpty());
    const QString unknown = unknownSourceNotice(m_model.unknownSourceCount());
    m_unknownSources->setText(unknown);
    m_unknownSources->setVisible(!unknown.isEmpty());
}

void CallsWorkspaceView::showRows()
{
    m_rows->reload();
    QHeaderView* columns = m_table->horizontalHeader();
    for (int section = 0; section < CallsTableModel::columns; ++section) {
        const int width = CallsTableDelegate::widths.at(section);
        if (width == 0)
            continue;
        const bool last = section + 1 == CallsTableModel::columns;
        // The badge has no column of its own: it pushes a fixture's first cells to the right.
        const bool badged = section == CallsTableModel::numberColumn && m_model.isSample();
        // Adds what paint() takes off again. The number column is 150 + 12 = 162 wide, and with a
        // badge width of, say, 60 it is 222; paint() removes the 12 and the 60, so the number
        // keeps its 150. The last column has no gap and stays at 100.
        columns->resizeSection(section, width + (last ? 0 : CallsTableDelegate::spacing)
                                            + (badged ? m_delegate->badgeWidth() : 0));
        // Its heading widens with it, so the headings stay over their cells.
        if (section == CallsTableModel::numberColumn)
            m_numberHeading->setFixedWidth(width + (badged ? m_delegate->badgeWidth() : 0));
    }
    const int count = m_rows->rowCount();
    m_table->setVisible(count > 0);
    // With its scroll bars off the table needs room for each row: 10 rows of height 60 make 600.
    m_table->setFixedHeight(count * m_delegate->rowHeight());

    // Made anew each time, since the title names the direction. The pointer is cleared because the
    // discarded widget may be gone by the next call.
    discard(m_noCalls);
    m_noCalls = nullptr;
    if (count == 0) {
        m_noCalls = new AEmpty(QStringLiteral("phone"), noCallsTitle(m_model.direction()),
                               QStringLiteral("No calls of this direction were returned in the loaded API window."));
        m_noCalls->setObjectName(QStringLiteral("calls-none"));
        m_noCallsSlot->addWidget(m_noCalls);
        m_noCalls->show();
    }
}

void CallsWorkspaceView::followSelection()
{
    if (!m_model.selected()) {
        // m_sheet is cleared before close(), so the finished handler no longer recognises its
        // sheet and does not clear the selection a second time.
        if (QDialog* sheet = m_sheet) {
            m_sheet = nullptr;
            sheet->close();
        }
        return;
    }
    // An open sheet stays for a new selection, as its view is built on the model and not on one
    // call.
    if (m_sheet)
        return;
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("calls-detail-sheet"));
    // The sheet deletes itself on closing; m_sheet is a QPointer and turns null with it.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(detailTitle(m_model.isSample()));
    auto* holder = stack(sheet, 0);
    // The sheet follows its content as the detail, the transcript and the issues come and go.
    holder->setSizeConstraint(QLayout::SetFixedSize);
    auto* view = new CallsDetailView(m_model, sheet);
    holder->addWidget(view);
    // Accepting ends in finished() too, so the handler below clears the selection for this way out
    // as well.
    connect(view, &CallsDetailView::dismissed, sheet, &QDialog::accept);
    // Closed any other way (Escape, the window's close button): the selection goes with it.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (m_sheet != sheet)
            return;
        // Cleared first, because clearSelection() can lead back into followSelection(), which must
        // then find no sheet to close.
        m_sheet = nullptr;
        m_model.clearSelection();
    });
    m_sheet = sheet;
    sheet->open();
}

} // namespace quorvane
