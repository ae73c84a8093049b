#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// The lines a self-test run leaves for the script that started it. Scripts read the labels verbatim,
// so every line is kept exactly as given and the file always ends with a line feed.
class ResultFile {
public:
    // "PASS: " / "FAIL: " (the basic and account runs) or "PASS " / "FAIL " (the others).
    enum class Style { colon, plain };

    ResultFile(QString path, Style style);

    const QStringList& lines() const { return m_lines; }
    // A line of its own: a pass line, the pages visited, a closing note.
    void append(const QString& line);
    // The line of whatever ended the run.
    void fail(const QString& sentence);
    // Appends the check's PASS or FAIL line; a failed check then throws RuleError carrying the label,
    // so the run's failure path writes the same line once more.
    void check(bool ok, const QString& label);

    // Every line followed by a line feed, as UTF-8, replacing the file atomically; throws FileError.
    void save() const;
    // save() at the end of a run, where a failure has nowhere left to go.
    void saveQuietly() const noexcept;

private:
    QString m_path;
    Style m_style;
    QStringList m_lines;
};

} // namespace quorvane
