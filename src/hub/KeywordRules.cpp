/*
 * Matches questions against words by case-sensitive substring search, so the caller must pass the
 * question already lower-cased and write the words in lower case.
 */
#include "hub/KeywordRules.h"

#include "core/workspace/Navigation.h"

#include <algorithm>

namespace quorvane::keywords {

bool any(const QString& question, Words words)
{
    return std::any_of(words.begin(), words.end(), [&](QStringView word) { return question.contains(word); });
}

std::optional<QString> namedPage(const QString& question, std::initializer_list<PageAlias> aliases)
{
    // The table's order decides between several matches, not the position in the question.
    for (const NavigationPage& page : navigation) {
        const QString name = page.name.toString();
        if (question.contains(name.toLower())
            || std::any_of(aliases.begin(), aliases.end(), [&](const PageAlias& alias) {
                   return alias.page == page.name && question.contains(alias.word);
               }))
            return name;
    }
    return std::nullopt;
}

} // namespace quorvane::keywords
