#pragma once

#include <QString>

namespace quorvane {

// One approved fixed-price service or product of the per-account catalogue.
struct CatalogueEntry {
    // The duplicate key of the catalogue: case-, diacritic- and width-folded, split at every character
    // that is not a letter, mark or number, the pieces joined with single spaces. Every rule that
    // compares catalogue names uses this one form.
    static QString normalizedName(const QString& text);
};

} // namespace quorvane
