#pragma once

#include "core/Vault.h"
#include "core/workspace/QuoteRenderer.h"
#include "core/workspace/Workspace.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

// The observable owner of the local workspace and of a little shared window state. It opens the
// process's one Vault in the folder the launch flags choose, loads "workspace", seeds the
// demonstration workspace where asked and marks jobs a previous run left running as uncertain.
// Every change is made on a copy, saved sealed and published only after the save succeeded. When the
// folder cannot be opened the store is locked for the life of the process and refuses every change,
// leaving the files on disk untouched.
//
// `error` is optional text: nothing means no error; a value is the sentence to show.
class Store final : public QObject {
    Q_OBJECT
    Q_PROPERTY(quorvane::Workspace workspace READ workspace NOTIFY workspaceChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)

public:
    // `arguments` are the launch arguments; flags match whole arguments exactly. Never throws: a
    // failure to open storage leaves the store locked with the reason in `error`.
    explicit Store(const QStringList& arguments, QObject* parent = nullptr);
    ~Store() override;

    const Workspace& workspace() const { return m_workspace; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& notice() const { return m_notice; }
    const QString& page() const { return m_page; }
    const QString& filter() const { return m_filter; }
    const QString& search() const { return m_search; }
    bool locked() const { return m_locked; }

    void setError(const std::optional<QString>& error);
    void setNotice(const QString& notice);
    // Any name is taken. Every assignment is announced, also one that leaves the page as it was.
    void setPage(const QString& page);
    void setFilter(const QString& filter);
    void setSearch(const QString& search);

    // The quotation document writer that writeQuote() uses.
    void setQuoteRenderer(QuoteRenderer render) { m_renderQuote = std::move(render); }

    // The sealed store shared with the other stores; nullptr while locked.
    Vault* vault() const { return m_vault.get(); }
    // A self-test's throw-away storage: the folder's last component begins "QuorvaneDesktop-Smoke-".
    static bool isThrowAway(const QString& root);
    // Removes the vault's folder only when it is throw-away storage; a missing vault, any other folder
    // and a failed removal leave everything as it is, so the caller goes on to quit.
    static void removeThrowAway(const Vault* vault);
    // Every page assigned under "--crm-smoke", in order; empty otherwise.

    // Runs the mutation on a copy of the workspace, saves the copy and then publishes it. A mutation
    // that throws a quorvane::Error, or a failed save, leaves the workspace and the file as they were
    // and shows the failure in `error`. Returns true when the copy was published.
    bool change(const std::function<void(Workspace&)>& mutation);

    // Owner actions built on change() (StoreOperations.cpp).
    // Writes the quotation PDF with the current business to `path`: `notice` on success, `error` on failure.
    // Until a renderer is handed in, every export fails.
    void writeQuote(const Quote& quote, const Lead& lead, const QString& path);
    // The local assistant's reply; the question and the reply are kept as two messages when the change
    // is accepted, and the reply is returned either way.
    QString answer(const QString& question);
    // Adds a draft quotation of the item for the lead and the verified local job that records it.
    void quote(const Lead& lead, const Item& item);
    // Moves the workspace's job with this id through the owner's approval to needing attention; nothing
    // external is run. No job with the id: the workspace is saved unchanged.
    void approve(const Job& job);
    // Records an external request as a job waiting for the owner's approval; the notice only when recorded.
    void queue(const QString& title, const QString& key);

Q_SIGNALS:
    void workspaceChanged(const quorvane::Workspace& workspace);
    void errorChanged(const std::optional<QString>& error);
    void noticeChanged(const QString& notice);
    void pageChanged(const QString& page);
    void pageAssigned(const QString& page);
    void filterChanged(const QString& filter);
    void searchChanged(const QString& search);
    // Part of the property's interface; `locked` is decided in the constructor and never changes after.
    void lockedChanged(bool locked);

private:
    void open(const QString& folder, bool seeds);
    static Workspace demonstration();

    Workspace m_workspace;
    std::optional<QString> m_error;
    QString m_notice;
    QString m_page = QStringLiteral("Tevo");
    QString m_filter = QStringLiteral("All");
    QString m_search;
    bool m_locked = false;
    std::unique_ptr<Vault> m_vault;
    QuoteRenderer m_renderQuote;
};

} // namespace quorvane
