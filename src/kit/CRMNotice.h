#pragma once

#include "kit/RoundedBox.h"

class QLabel;

namespace quorvane {

// A one-message notice row: a symbol and the message, shown as plain text, across the full width on a
// faint blue rounded rectangle.
class CRMNotice final : public RoundedBox {
    Q_OBJECT
public:
    CRMNotice(const QString& text, const QString& icon, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

private:
    QLabel* m_message;
};

} // namespace quorvane
