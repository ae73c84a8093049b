#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>

namespace quorvane {

class CRM;
class Store;

// Steps every self-test run takes in the same way.

// `name` under the current directory, made with its parents; throws FileError.
QString makeOutputFolder(const QString& name);
// Brings the first shown window to the front.
void bringToFront();
// A fixed wait on the main thread while the window redraws for the new state.
QCoro::Task<> pause(std::chrono::milliseconds duration);
// The sentence for the line that ends a run: our own errors carry it whole.
QString describe(const std::exception& failure);
// The last step of every run: removes the store's throw-away storage and asks the application to quit
// once its event loop runs.
void finishRun(const Store& store);
// The end of a run against the account server: signs out when signed in, then finishes the run.
QCoro::Task<> signOutAndFinish(CRM& crm, const Store& store);

} // namespace quorvane
