#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace quorvane {

// The pages of both windows, in sidebar order; `tevo` is the home page.
enum class Page {
    leadSources,
    leads,
    tevo,
    possibleCustomers,
    calendar,
    calls,
    stats,
    productsAndServices,
    settings,
};

// One page of the page table: its name (the text `Store::page` holds), its symbol name and the Go menu's
// key for it.
struct NavigationPage {
    Page page;
    QStringView name;
    QStringView symbol;
    QKeyCombination shortcut;
};

// The page table, in sidebar order: Ctrl+1 to Ctrl+9.
inline constexpr std::array<NavigationPage, 9> navigation{{
    {Page::leadSources, u"Lead Sources", u"tray.and.arrow.down", Qt::CTRL | Qt::Key_1},
    {Page::leads, u"Leads", u"person.crop.rectangle.stack", Qt::CTRL | Qt::Key_2},
    {Page::tevo, u"Tevo", u"waveform", Qt::CTRL | Qt::Key_3},
    {Page::possibleCustomers, u"Possible Customers", u"person.crop.circle.badge.checkmark", Qt::CTRL | Qt::Key_4},
    {Page::calendar, u"Calendar", u"calendar", Qt::CTRL | Qt::Key_5},
    {Page::calls, u"Calls", u"phone", Qt::CTRL | Qt::Key_6},
    {Page::stats, u"Stats", u"chart.xyaxis.line", Qt::CTRL | Qt::Key_7},
    {Page::productsAndServices, u"Products & Services", u"tag", Qt::CTRL | Qt::Key_8},
    {Page::settings, u"Settings", u"gearshape", Qt::CTRL | Qt::Key_9},
}};

// entry() finds a row by its page: the rows stand in the enum's order.
static_assert([] {
    for (size_t index = 0; index < navigation.size(); ++index)
        if (size_t(navigation[index].page) != index)
            return false;
    return true;
}());

// The table's row of a page.
constexpr const NavigationPage& entry(Page page) { return navigation[size_t(page)]; }

// The text the store holds for a page.
inline QString pageName(Page page) { return entry(page).name.toString(); }

// The page whose name is exactly `name`; none for any other text, whatever its letter case.
inline std::optional<Page> pageNamed(QStringView name)
{
    for (const NavigationPage& row : navigation)
        if (row.name == name)
            return row.page;
    return std::nullopt;
}

// The page a window shows for the store's text: a name outside the table shows the home page.
inline Page shownPage(QStringView name) { return pageNamed(name).value_or(Page::tevo); }

// The pages whose name holds `text` in any letter case, in table order; all of them for no text. The
// text is taken as typed, spaces included.
inline QList<NavigationPage> pagesMatching(const QString& text)
{
    QList<NavigationPage> result;
    for (const NavigationPage& page : navigation)
        if (page.name.contains(text, Qt::CaseInsensitive))
            result.append(page);
    return result;
}

} // namespace quorvane
