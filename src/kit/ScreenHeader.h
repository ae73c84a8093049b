#pragma once

#include "kit/FoldingRow.h"

class QLabel;

namespace quorvane {

// The header at the top of every page: title and subtitle (its line kept even when empty), and the
// caller's controls at the right end, bottoms aligned. Where the page is too narrow for both side by
// side, the controls go under the subtitle instead of out of sight.
class ScreenHeader final : public FoldingRow {
    Q_OBJECT
public:
    ScreenHeader(const QString& title, const QString& subtitle, QWidget* trailing = nullptr, QWidget* parent = nullptr);

protected:
    void foldChanged(bool folded) override;

private:
    QWidget* m_trailing;
};

} // namespace quorvane
