#pragma once

#include <QObject>

namespace quorvane {

// Sets a published field and emits its change signal, only when the value really changes.
template <class Holder, class T>
void publish(Holder* holder, T& field, const T& value, void (Holder::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(holder->*changed)();
}

} // namespace quorvane
