#pragma once

#include <QHash>
#include <QLabel>

#include <memory>

class QTextLayout;

namespace quorvane {

// A plain-text label that wraps at word boundaries and breaks a word wider than its line anywhere, so
// that it never asks for more width than it is given; it asks for its widest paragraph up to `widest`.
// Selectable by mouse, with Copy and Select All from the keyboard and its context menu; text() and
// the copied text are the text as given.
class WrappedLabel final : public QLabel {
    Q_OBJECT
public:
    WrappedLabel(const QString& text, const QFont& font, const QColor& colour, int widest, qreal lineGap,
                 QWidget* parent = nullptr);
    ~WrappedLabel() override;

    QString selectedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text laid out in lines `width` wide; made again only when the text, font or width change.
    const QTextLayout& laidOut(int width) const;
    int positionAt(const QPoint& point) const;
    int natural() const;
    void forget() const;
    void copy() const;
    void selectAll();

    int m_widest;
    qreal m_lineGap;
    mutable QString m_laidText;
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_layoutWidth = -1;
    mutable QHash<int, int> m_heights;
    mutable int m_natural = -1;
    mutable int m_anchor = -1; // the selection, as positions in the text
    mutable int m_cursor = -1;
};

} // namespace quorvane
