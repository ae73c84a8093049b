#pragma once

#include "account/CRMRecords.h"
#include "account/ShopRecords.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorvane {

// The records page's detail drawer: a website lead as the list holds it, or a shop customer with its
// loaded vehicles and invoices, the placeholder rows while they load, or the reason they are missing.
// It shows what it is handed; the page owns the record and the load.
class RecordsDrawer final : public QWidget {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 320;

    RecordsDrawer(std::function<void()> close, QWidget* parent = nullptr);

    void showLead(const CRMCustomer& lead);
    void showShop(const ShopCustomer& shop, const std::optional<ShopDetail>& detail, const QString& issue);

private:
    void start(const QString& title, const QStringList& lines);
    void addHistory(const ShopDetail& detail);
    // The footer under every record.
    void finish();
    QLabel* addLine(const QString& text, const QFont& font, const QColor& colour, QVBoxLayout* into);

    QLabel* m_title;
    QVBoxLayout* m_lines;
};

} // namespace quorvane
