#pragma once

#include <qcoro/qcorotask.h>

namespace quorvane {

class CRM;

// The keychain items a run's sign-in leaves under the client's keychain service and account: the
// session and, beside it under ".login", the kept password. Only their presence is read; their text
// goes nowhere.

// The session item is there.
QCoro::Task<bool> sessionStored(const CRM& crm);
// Deletes both items; the outcome is not reported. The end of every run that signed in, also one that
// failed before it signed out.
QCoro::Task<> forgetSession(const CRM& crm);

} // namespace quorvane
