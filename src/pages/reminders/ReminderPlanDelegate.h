#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace quorvane {

// Paints the rows of ReminderPlanModel: a draft as a card of the name, the score, "Copy", the remove
// mark and its text box; a skipped customer as one orange line with the reason. A draft's text box
// opens an editor in place whose every change goes straight to the model, so "Copy" and queueing
// always take the text as shown.
class ReminderPlanDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReminderPlanDelegate(QObject* parent = nullptr);

    struct Geometry {
        QRect card;    // the whole draft card or skip line
        QRect heading; // the name and the score
        QRect copy;
        QRect remove;
        QRect text;
    };
    Geometry draftGeometry(const QRect& rect) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

Q_SIGNALS:
    void copyClicked(int row);
    void removeClicked(int row);
    // The owner pressed into a draft's text.
    void editRequested(const QModelIndex& index);

private:
    void paintDraft(QPainter* painter, const QRect& rect, const QModelIndex& index) const;
    void paintSkip(QPainter* painter, const QRect& rect, const QModelIndex& index) const;

    QFont m_name;
    QFont m_score;
    QFont m_text;
    QFont m_skipName;
    QFont m_reason;
    int m_header = 0;
    int m_draftHeight = 0;
    int m_skipHeight = 0;
};

} // namespace quorvane
