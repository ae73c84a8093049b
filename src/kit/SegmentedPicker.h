#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace quorvane {

// A row of exclusive segments of equal width, one of them chosen; the pages' tab and period pickers.
class SegmentedPicker final : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QStringList& texts, int width, QWidget* parent = nullptr);

    int current() const;
    // Chooses a segment without emitting chosen().
    void setCurrent(int index);
    void setText(int index, const QString& text);
    QAbstractButton* segment(int index) const;

Q_SIGNALS:
    // The user chose the segment at `index`.
    void chosen(int index);

private:
    QButtonGroup* m_group;
};

} // namespace quorvane
