#include "support/TestMain.h"

#include "FirstFrame.h"

#include <algorithm>

using namespace quorvane;

namespace {

constexpr int runs = 9;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

// Process start to the first painted frame of the full window, beside a hello-world Qt window started
// the same way on the same computer, one after the other so that both meet the same load. The
// application starts as on a first launch: signed out, in a home of its own (kept across the runs, so
// only the first creates its data folder; that run and the first hello-world run are not counted).
class StartBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstFrame()
    {
        QTemporaryDir home;
        const QProcessEnvironment environment = test::homeIn(home);

        QList<double> hello;
        QList<double> window;
        QBENCHMARK_ONCE
        {
            for (int run = 0; run <= runs; ++run) {
                test::FirstFrame plain(QStringLiteral(HELLO_WINDOW), {}, QStringLiteral("hello-window"));
                const std::optional<double> plainMs = plain.waitMs();
                QVERIFY2(plainMs, "the hello-world window painted no frame");
                test::FirstFrame app(QStringLiteral(QUORVANE_APP), {}, QStringLiteral("main-window"), environment);
                const std::optional<double> appMs = app.waitMs();
                QVERIFY2(appMs, "the application's window painted no frame");
                if (run == 0)
                    continue;
                hello.append(*plainMs);
                window.append(*appMs);
            }
        }
        const double helloMs = median(hello);
        const double windowMs = median(window);
        qInfo("first painted frame, median of %d starts: hello-world window %.0f ms (fastest %.0f), Quorvane Tevo "
              "window %.0f ms (fastest %.0f); ratio %.1f",
              runs, helloMs, *std::min_element(hello.begin(), hello.end()), windowMs,
              *std::min_element(window.begin(), window.end()), windowMs / helloMs);
    }
};

QUORVANE_TEST_MAIN(StartBenchmark)
#include "bench_start.moc"
