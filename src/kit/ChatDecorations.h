#pragma once

#include "core/Tint.h"

#include <QString>

// The header of an automatic chat line, chosen by the line's kind ("call", "lead-summary", "sync", …).
// Kinds are compared case-sensitively.
namespace quorvane {

// The symbol name drawn before the caption.
QString autoIcon(const QString& kind);
// The tint of the symbol and of the line's outline.
Tint autoTint(const QString& kind);
// The caption; mirrored Telegram lines show their sender, the line's role.
QString autoLabel(const QString& kind, const QString& role);

} // namespace quorvane
