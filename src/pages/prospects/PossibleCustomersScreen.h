#pragma once

#include "hub/HubRecords.h"
#include "hub/UnifiedLead.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

struct PageContext;
class CRM;
class LeadDrawer;
class LeadDrawerLayer;
class LiveHub;
class ProspectCard;
class ReminderQueueView;
class ReminderSheet;
class ProspectGrid;
class ProspectListModel;
class SegmentedPicker;
class Store;
class TenantStore;

// The Possible Customers page: the shop customers the hub scored as likely to come in, to filter,
// tick and hand to the reminder sheet, with one customer's lead drawer over the right edge and the
// reminder queue on its second segment. Keeps only view state; nothing here sends anything.
class PossibleCustomersScreen final : public QWidget {
    Q_OBJECT
public:
    PossibleCustomersScreen(const PageContext& context, QWidget* parent = nullptr);

    // The prospects shown: the hub's, under "Ready only" and the search.
    QList<Prospect> list() const;
    // The shop's number in the single drafts.
    QString phone() const;
    const QSet<QString>& checked() const { return m_checked; }
    const QString& tab() const { return m_tab; }
    void setTab(const QString& tab);

    void toggle(const QString& id);
    void selectAll();
    void selectReady();
    void clearTicks();
    // Opens the reminder sheet over the ticked prospects; one sheet at a time.
    void compose();
    // Opens the single reminder text of one prospect, to edit and copy.
    void openDraft(const Prospect& prospect);

    // Takes a pending "shop:" link and opens that customer's drawer; other links stay for their page.
    void consumeOpen();
    // Opens the lead drawer of the shop customer with this id; nothing when it is not in the unified list.
    void openCustomer(const QString& id);
    const std::optional<UnifiedLead>& selected() const;
    LeadDrawer* drawer() const;

    ProspectListModel* model() const { return m_model; }
    ProspectGrid* grid() const { return m_grid; }
    QLineEdit* searchField() const { return m_search; }

Q_SIGNALS:
    // The lead drawer put a question to the assistant: the window shows its chat.
    void chatRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildControls();
    void fitControls();
    void showCard(ProspectCard& card, int row);
    // Derives the list afresh and shows it, or the state that stands in for it.
    void redraw();
    // The places the filters show in the hub's list; through the folded texts once they are made for it.
    QList<qsizetype> shownPlaces();
    // Folds the texts a search looks in away from the main thread, once for each list of the hub's.
    static QCoro::Task<> foldTexts(QPointer<PossibleCustomersScreen> page, QList<Prospect> all);
    void showTicks();
    void showTabs();

    CRM& m_crm;
    LiveHub& m_hub;
    QString m_tab = QStringLiteral("Customers");
    QSet<QString> m_checked;
    QList<Prospect> m_folding;  // the list whose texts are being folded, if any
    QList<Prospect> m_searched; // the list the folded texts were made of
    QStringList m_searchTexts;
    QString m_scrollIdentity;
    qsizetype m_shown = 0;
    qsizetype m_ready = 0;
    LeadDrawerLayer* m_drawer = nullptr;

    SegmentedPicker* m_tabs = nullptr;
    QWidget* m_customers = nullptr;
    ReminderQueueView* m_queue = nullptr;
    QPointer<ReminderSheet> m_sheet;
    QBoxLayout* m_column = nullptr;
    QBoxLayout* m_controls = nullptr;
    QWidget* m_filters = nullptr;
    QWidget* m_actions = nullptr;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_readyOnly = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_selectReady = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_rule = nullptr;
    QPushButton* m_send = nullptr;
    QWidget* m_signIn = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_nobody = nullptr;
    ProspectListModel* m_model = nullptr;
    ProspectGrid* m_grid = nullptr;
};

} // namespace quorvane
