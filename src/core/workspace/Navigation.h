#pragma once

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

} // namespace quorvane
