#pragma once

#include <QWidget>

class QBoxLayout;

namespace quorvane {

// A row of views that folds into a column, top to bottom, where its width cannot hold them side by side
// at their preferred widths; it is as narrow as its widest view allows.
class FoldingRow : public QWidget {
    Q_OBJECT
public:
    explicit FoldingRow(QWidget* parent = nullptr);

    QBoxLayout* row() const { return m_row; }
    bool folded() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Called after the row folded or unfolded, for a view that places its items differently then.
    virtual void foldChanged(bool folded);

private:
    QBoxLayout* m_row;
};

} // namespace quorvane
