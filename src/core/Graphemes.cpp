#include "core/Graphemes.h"

#include <QtGlobal>

#include <unicode/ubrk.h>

#include <memory>

namespace quorvane::graphemes {

namespace {

struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

// Opening an iterator loads its rules, so each thread keeps one and only hands it new text.
UBreakIterator* iteratorOver(QStringView text)
{
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, BreakIteratorClose> opened(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        if (U_FAILURE(status))
            qFatal("ICU character break iterator unavailable: %s", u_errorName(status));
        return opened;
    }();
    UErrorCode status = U_ZERO_ERROR;
    // Texts here are fields of records of at most 256 MiB, so their length fits ICU's int32_t.
    ubrk_setText(iterator.get(), text.utf16(), int32_t(text.size()), &status);
    if (U_FAILURE(status))
        qFatal("ICU character break iterator rejected a text: %s", u_errorName(status));
    return iterator.get();
}

// In a text of ASCII alone every code unit is a cluster of its own but for CR LF, which is one: no
// ASCII character joins its neighbour otherwise. Most record fields are such texts, and this check is
// far cheaper than the break iterator.
bool unitsAreClusters(QStringView text)
{
    char16_t previous = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80 || (previous == u'\r' && unit == u'\n'))
            return false;
        previous = unit;
    }
    return true;
}

// Calls `visit(start, end)` for each cluster until it returns false.
template <class Visit>
void forEachCluster(QStringView text, Visit visit)
{
    if (text.isEmpty())
        return;
    if (unitsAreClusters(text)) {
        for (qsizetype start = 0; start < text.size(); ++start)
            if (!visit(start, start + 1))
                return;
        return;
    }
    UBreakIterator* iterator = iteratorOver(text);
    qsizetype start = ubrk_first(iterator);
    for (int32_t end = ubrk_next(iterator); end != UBRK_DONE; end = ubrk_next(iterator)) {
        if (!visit(start, qsizetype(end)))
            return;
        start = end;
    }
}

} // namespace

qsizetype count(QStringView text)
{
    qsizetype n = 0;
    forEachCluster(text, [&](qsizetype, qsizetype) {
        ++n;
        return true;
    });
    return n;
}

QString prefix(QStringView text, qsizetype limit)
{
    qsizetype n = 0;
    qsizetype cut = 0;
    forEachCluster(text, [&](qsizetype, qsizetype end) {
        if (n >= limit)
            return false;
        ++n;
        cut = end;
        return true;
    });
    return text.first(cut).toString();
}

QList<QStringView> clusters(QStringView text)
{
    QList<QStringView> out;
    forEachCluster(text, [&](qsizetype start, qsizetype end) {
        out.append(text.sliced(start, end - start));
        return true;
    });
    return out;
}

} // namespace quorvane::graphemes
