/*
 * Gathers a self-test's lines in memory; nothing reaches the disk until save() or saveQuietly() is
 * called. check() puts a failed label in the list through fail() before it throws, so the line is
 * already there when the caller's handler saves.
 */
#include "selftest/ResultFile.h"

#include "core/AtomicFile.h"
#include "core/Error.h"

namespace quorvane {

namespace {
QString tag(ResultFile::Style style, bool passed)
{
    const QString word = passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
    // The label "x" passed gives "PASS: x" in colon style and "PASS x" in plain.
    return word + (style == ResultFile::Style::colon ? QStringLiteral(": ") : QStringLiteral(" "));
}
} // namespace

ResultFile::ResultFile(QString path, Style style)
    : m_path(std::move(path))
    , m_style(style)
{
}

void ResultFile::append(const QString& line) { m_lines.append(line); }

void ResultFile::fail(const QString& sentence) { m_lines.append(tag(m_style, false) + sentence); }

void ResultFile::check(bool ok, const QString& label)
{
    if (!ok) {
        fail(label);
        throw RuleError::invalid(label);
    }
    m_lines.append(tag(m_style, true) + label);
}

void ResultFile::save() const
{
    QByteArray text;
    for (const QString& line : m_lines)
        text += line.toUtf8() + '\n';
    writeFileAtomically(m_path, text);
}

void ResultFile::saveQuietly() const noexcept
{
    try {
        // An exception leaving a noexcept function would terminate the process, so whatever save()
        // throws ends here.
        save();
    } catch (...) {
    }
}

} // namespace quorvane
