#pragma once

#include "account/CRMRecords.h"

#include <QFont>
#include <QHash>
#include <QRect>
#include <QWidget>

#include <array>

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

    // The widths of a card's three texts: all its height depends on, once the width of the card is known.
    using TextWidths = std::array<qreal, 3>;

    // `metrics` is the calendar's, shared by its cards; it outlives the face.
    BookingCardFace(const CRMBooking& booking, Metrics& metrics, QWidget* parent = nullptr);

    static TextWidths textWidths(const CRMBooking& booking, Metrics& metrics);
    // The height of a card `width` wide whose texts are `widths` wide.
    static int height(const TextWidths& widths, int width, const Metrics& metrics);
    static void paint(QPainter& painter, const QRect& card, const CRMBooking& booking, const TextWidths& widths,
                      const Metrics& metrics);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CRMBooking m_booking;
    const Metrics& m_metrics;
    TextWidths m_widths;
};

} // namespace quorvane
