#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace quorvane {

// A row of exclusive segments of equal width, one of them chosen; the pages' tab and period pickers.
// It is as wide as asked, or wider where its longest text needs more; a narrow page may squeeze it down
// to what its texts need.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& texts, int width, QWidget* parent = nullptr);

    int current() const;
    // Chooses a segment without emitting chosen().
    void setCurrent(int index);
    void setText(int index, const QString& text);
    QAbstractButton* segment(int index) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user chose the segment at `index`.
    void chosen(int index);

private:
    void fit();

    QButtonGroup* m_group;
    int m_width;
    int m_need = 0;
};

} // namespace quorvane
