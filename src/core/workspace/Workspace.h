#pragma once

#include "core/json/RecordFields.h"
#include "core/workspace/Business.h"
#include "core/workspace/Connection.h"
#include "core/workspace/Item.h"
#include "core/workspace/Job.h"
#include "core/workspace/Lead.h"
#include "core/workspace/Message.h"
#include "core/workspace/Quote.h"
#include "core/workspace/Receipt.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace quorvane {

// The whole local workspace, stored as the one sealed record "workspace" and replaced as a whole
// after every change. Lists keep the order in which entries were added.
struct Workspace {
    Business business;
    QList<Item> items;
    QList<Lead> leads;
    QList<Quote> quotes;
    QList<Job> jobs;
    QList<Receipt> receipts;
    QList<Connection> connections;
    QList<Message> messages; // oldest first
    bool demo = false;       // made from the demonstration fixture; nothing reads it

    // A new business and empty lists.
    Workspace() = default;

    // Appends the lead. Throws RuleError, changing nothing, when its name is blank or a lead with the
    // same source and source record (both compared exactly) is already present.
    void add(const Lead& lead);
    // Appends the job. Throws RuleError, changing nothing, when a job with the same key that is not
    // rejected is already present.
    void enqueue(const Job& job);
    // Findings drawn from the recorded data against the current time; never empty.
    QStringList insights() const;
    // The local keyword answer to a question: revenue, then follow-ups and insights, then an approved
    // item named in the question, then the help text.
    QString reply(const QString& question) const;

    static constexpr auto fields()
    {
        using R = Workspace;
        return std::tuple{
            field("business", &R::business),       field("items", &R::items),       field("leads", &R::leads),
            field("quotes", &R::quotes),           field("jobs", &R::jobs),         field("receipts", &R::receipts),
            field("connections", &R::connections), field("messages", &R::messages), field("demo", &R::demo)};
    }
    bool operator==(const Workspace&) const = default;
};

} // namespace quorvane

Q_DECLARE_METATYPE(quorvane::Workspace)
