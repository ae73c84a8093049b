/*
 * Attaches the given page as soon as the view is built.
 */
#include "account/web/BrowserView.h"

namespace quorvane {

BrowserView::BrowserView(QWebEnginePage* page, QWidget* parent)
    : QWebEngineView(parent)
{
    setPage(page);
}

} // namespace quorvane
