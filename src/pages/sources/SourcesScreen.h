#pragma once

#include "kit/RedrawOnce.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class CRM;
class LiveHub;
class SegmentedPicker;

// The Lead Sources page: where leads come from. "Existing" shows the synced shop history, the website
// enquiries and the saved logins of other software; "New" the advertising sources still to come and
// the negative-keyword finder over a pasted search-terms report. It keeps only what is typed.
class SourcesScreen final : public QWidget {
    Q_OBJECT
public:
    SourcesScreen(CRM& crm, LiveHub& hub, QWidget* parent = nullptr);

    QString tab() const;
    void setTab(const QString& tab);
    // Saves the typed login through the hub; the fields are emptied only when it was kept.
    QCoro::Task<> save();
    void copyNegatives();

private:
    QWidget* existing();
    QWidget* newSources();
    QWidget* loginForm(QWidget* parent);
    void showSummary();
    void showSources();
    void showFindings();
    void showSaveState();

    CRM& m_crm;
    LiveHub& m_hub;
    bool m_saving = false;

    SegmentedPicker* m_tabs = nullptr;
    QWidget* m_existing = nullptr;
    QWidget* m_new = nullptr;
    QWidget* m_summary = nullptr;
    QVBoxLayout* m_sources = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_pass = nullptr;
    QLabel* m_issue = nullptr;
    QPushButton* m_save = nullptr;
    QPlainTextEdit* m_terms = nullptr;
    QWidget* m_findings = nullptr;
    RedrawOnce m_summaryLater{this, [this] { showSummary(); }};
};

} // namespace quorvane
