/*
 * Replaces the clipboard's content with one plain-text string; QClipboard takes ownership of the
 * QMimeData, so nothing deletes it here.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace quorvane {

void Clipboard::copy(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(text);
    clipboard->setMimeData(data);
}

} // namespace quorvane
