#pragma once

#include <QString>
#include <QStringView>
#include <QTimeZone>

class QWidget;

namespace quorvane {

class CallsModel;
class WorkspaceController;

// What a page of the workspace window is built over.
struct PageContext {
    WorkspaceController& controller;
    CallsModel& calls;
    QTimeZone zone; // of the page's date texts
};

// One row of the page switch: the page name, compared exactly, and how its view is made.
struct PageRow {
    QStringView name;
    QWidget* (*make)(const PageContext& context);
};

// A fresh view of the page named exactly `name`; the home page for every other text.
QWidget* makeWorkspacePage(const QString& name, const PageContext& context);

} // namespace quorvane
