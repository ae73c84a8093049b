#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvane {

// A page as a window's page table makes it: the view, and the fields the window's commands put the
// cursor into; none where the page has no such field.
struct PageView {
    QWidget* view = nullptr;
    QPointer<QWidget> chat = {};   // the page's own chat input
    QPointer<QWidget> search = {}; // "focus search"
    QPointer<QWidget> add = {};    // "add service"
};

} // namespace quorvane
