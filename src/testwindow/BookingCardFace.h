#pragma once

#include "account/CRMRecords.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QWidget>

class QPainter;

namespace quorvane {

// The face of a calendar booking card: the name (or "Customer") in bold, the service (or
// "Appointment") and the status (or "Requested"), each at most two lines, on a rounded fill, green for
// a confirmed booking and blue otherwise. One widget paints it whole; the month grid paints the same
// face with no widget at all.
class BookingCardFace final : public QWidget {
public:
    static constexpr int padding = 6;
    static constexpr int spacing = 3;

    // The card fonts and the widths of the texts met so far, so that a grid of thousands of cards
    // measures each distinct text once.
    class Metrics {
    public:
        Metrics();
        const QFont& font(bool bold) const { return bold ? m_bold : m_plain; }
        int lineSpacing(bool bold) const { return bold ? m_boldSpacing : m_plainSpacing; }
        qreal width(const QString& text, bool bold);

    private:
        QFont m_plain;
        QFont m_bold;
        int m_plainSpacing;
        int m_boldSpacing;
        QHash<QString, qreal> m_plainWidths;
        QHash<QString, qreal> m_boldWidths;
    };

    explicit BookingCardFace(const CRMBooking& booking, QWidget* parent = nullptr);

    // The height of the card of `booking` when it is `width` wide.
    static int height(const CRMBooking& booking, int width, Metrics& metrics);
    static void paint(QPainter& painter, const QRect& card, const CRMBooking& booking, Metrics& metrics);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CRMBooking m_booking;
    mutable Metrics m_metrics;
};

} // namespace quorvane
