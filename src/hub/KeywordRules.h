#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

namespace quorvane {

// What the assistants of both windows share in matching a lower-cased question against their keyword
// rules; the rules themselves, their words and their order, are each assistant's own.
namespace keywords {

using Words = std::initializer_list<QStringView>;

// Whether `question` holds any of `words`, as plain substrings.
bool any(const QString& question, Words words);

// A word that names a page besides the page's own name.
struct PageAlias {
    QStringView word;
    QStringView page;
};

// The first page of the page table whose name lower-cased, or one of whose `aliases`, `question` holds.
std::optional<QString> namedPage(const QString& question, std::initializer_list<PageAlias> aliases = {});

} // namespace keywords

} // namespace quorvane
