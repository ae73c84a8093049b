/*
 * Builds the small widgets pages are drawn from, and empties a layout so that a view can fill it
 * again. The builders return raw pointers whose lifetime follows Qt's parent tree: a symbol or dot
 * belongs to the parent it is given, and the scroller to its page. The search field is the
 * exception, since it sits in a box that has no parent yet.
 */
#include "kit/Drawing.h"

#include "kit/Colors.h"
#include "platform/Font.h"
#include "platform/IconRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {

class Dot final : public QWidget {
public:
    Dot(const QColor& tint, int size, QWidget* parent)
        : QWidget(parent)
        , m_tint(tint)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_tint);
        painter.drawEllipse(rect());
    }

private:
    QColor m_tint;
};

} // namespace

QLabel* symbol(const QString& name, int size, const QColor& tint, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(IconRegistry::standard().pixmap(name, size, tint));
    return label;
}

QWidget* dot(const QColor& tint, QWidget* parent, int size) { return new Dot(tint, size, parent); }

// Takes items from the front until takeAt() returns null, so an empty layout is left as it is.
// Layouts inside are emptied first, because deleting a layout item frees neither the widgets it
// placed nor their place under the page.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout())
            clearLayout(inner);
        if (QWidget* widget = item->widget()) {
            // Later: the widget may be the button whose click started this redraw.
            widget->hide();
            // Detached at once, since deletion waits for the event loop and the old widget would
            // otherwise still be found among the parent's children while the new ones are added.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // A nested layout is its own item, so this deletes that layout too, by now empty.
        delete item;
    }
}

QScrollArea* pageScroller(QWidget* page)
{
    // This becomes the page's own layout, so the page must not have one already.
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    return scroll;
}

// The caller gets the field but has to place field->parentWidget(); until that box is put under a
// parent, nothing owns either of them.
QLineEdit* searchBox(const QString& fieldName, const QString& placeholder, int width, int padding)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("search-box"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name so that the fill does not spread to the icon and field
    // inside.
    box->setStyleSheet(QStringLiteral("#search-box { background: rgba(255, 255, 255, 13); border-radius: 9px; }"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(6);
    row->addWidget(symbol(QStringLiteral("magnifyingglass"), 13, kit::color(Tint::Secondary), box));
    auto* field = new QLineEdit(box);
    field->setObjectName(fieldName);
    field->setFrame(false);
    field->setFont(appFont(13));
    field->setPlaceholderText(placeholder);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // At least as wide as its placeholder: the shortcut's name here is longer than its one-glyph sign.
    field->setFixedWidth(std::max(width, field->fontMetrics().horizontalAdvance(placeholder) + 12));
    row->addWidget(field);
    return field;
}

} // namespace quorvane
