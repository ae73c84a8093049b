#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace quorvane {

// A reply shown piece by piece, as if typed, in the chats of both windows. They differ in how the text is
// cut and where the pauses fall, which a Pace names.
class Reveal {
public:
    Reveal() = delete;

    // What a pause waits with: a precise timer unless a test hands in one it steps by hand.
    using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    struct Pace {
        // Whether the empty pieces between two spaces in a row stay, so the pieces join back to the text.
        Qt::SplitBehavior pieces;
        std::chrono::milliseconds pause;
        // A pause falls at every piece whose index is a multiple of this, before the piece is shown or
        // after it.
        qsizetype every;
        bool pauseFirst;

        bool pausesBefore(qsizetype piece) const { return pauseFirst && piece % every == 0; }
        bool pausesAfter(qsizetype piece) const { return !pauseFirst && piece % every == 0; }
    };

    static QCoro::Task<> pause(const Sleeper& sleeper, std::chrono::milliseconds duration);

    // Calls show() with the text revealed so far, the pieces joined by single spaces, after each piece.
    // Ends, false, as soon as current() is false before a piece; true when current() still holds after
    // the last piece and its pause.
    template <class Current, class Show>
    static QCoro::Task<bool> pieces(QString text, Pace pace, Sleeper sleeper, Current current, Show show)
    {
        const QStringList pieces = text.split(u' ', pace.pieces);
        QString shown;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (pace.pausesBefore(i))
                co_await pause(sleeper, pace.pause);
            if (!current())
                co_return false;
            shown = i == 0 ? pieces[i] : shown + u' ' + pieces[i];
            show(shown);
            if (pace.pausesAfter(i))
                co_await pause(sleeper, pace.pause);
        }
        co_return current();
    }
};

} // namespace quorvane
