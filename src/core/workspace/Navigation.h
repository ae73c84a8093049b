#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace quorvane {

// One page of the main window: its name (what `Store::page` holds) and its symbol name.
struct NavigationPage {
    QStringView name;
    QStringView symbol;
};

// The main window's page table, in sidebar order; "Tevo" is the home page.
inline constexpr std::array<NavigationPage, 9> navigation{{
    {u"Lead Sources", u"tray.and.arrow.down"},
    {u"Leads", u"person.crop.rectangle.stack"},
    {u"Tevo", u"waveform"},
    {u"Possible Customers", u"person.crop.circle.badge.checkmark"},
    {u"Calendar", u"calendar"},
    {u"Calls", u"phone"},
    {u"Stats", u"chart.xyaxis.line"},
    {u"Products & Services", u"tag"},
    {u"Settings", u"gearshape"},
}};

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
