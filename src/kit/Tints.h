#pragma once

#include "core/Tint.h"

#include <QString>

#include <optional>

namespace quorvane {

// The tint of a lead tag or source text; exact, case-sensitive words.
Tint tagTint(const QString& text);

// The tint of a call status, booking status or lead stage; letter case is ignored, no text is grey.
Tint statusTint(const std::optional<QString>& status);

} // namespace quorvane
