#include "mock-server/Fixture.h"
#include "mock-server/RecordingAudio.h"
#include "platform/AudioDuration.h"
#include "support/TestMain.h"
#include "testwindow/SampleCallsService.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtEndian>

using namespace quorvane;

namespace {

// A LIST chunk between the format and the samples, as recorders write one.
QByteArray withInfoChunk(QByteArray wave)
{
    wave.insert(36, QByteArray("LIST\x05\0\0\0INFOx\0", 14));
    return wave;
}

// A Sun audio file: no WAVE header to read, so the media backend finds the length.
QByteArray sunAudio(double seconds)
{
    const quint32 samples = quint32(seconds * 8000);
    QByteArray bytes(".snd");
    for (const quint32 field : {24u, samples * 2, 3u /* 16-bit linear */, 8000u, 1u}) {
        const quint32 big = qToBigEndian(field);
        bytes.append(reinterpret_cast<const char*>(&big), 4);
    }
    bytes.append(QByteArray(qsizetype(samples) * 2, '\0'));
    return bytes;
}

} // namespace

// A recording's length without a sound: the self-tests decide on it.
class AudioDurationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waveLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("seconds");
        const mock::Fixture fixture;
        QTest::newRow("the SAMPLE test tone") << SampleCallsService::tone() << 0.3;
        QTest::newRow("the mock's featured recording") << fixture.recording(*fixture.featuredCall().recordingId) << 1.5;
        QTest::newRow("a chunk before the samples, padded to even length")
            << withInfoChunk(mock::RecordingAudio::wav(0.6, 440)) << 0.6;
        QTest::newRow("cut short: only the samples held count")
            << mock::RecordingAudio::wav(1.0, 440).left(44 + 8000) << 0.5;
    }
    void waveLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(double, seconds);
        QCOMPARE(test::await(AudioDuration::of(bytes)), seconds);
    }

    void otherTypes()
    {
        // The backend links the stream to an output before it gives a length, muted as it is.
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("No audio output device on this computer (no sound server answers).");
        QCOMPARE(test::await(AudioDuration::of(sunAudio(0.8))), 0.8);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("junk bytes") << QByteArray(4096, '\x5a');
        QTest::newRow("an error page") << QByteArray(R"({"error":"no recording"})");
        QTest::newRow("a wave header and nothing else") << mock::RecordingAudio::wav(0, 440).left(12);
    }
    // Bytes that are no WAVE file go to the media backend, whose own sentence comes back.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        try {
            test::await(AudioDuration::of(bytes));
            QFAIL("the bytes were taken for audio");
        } catch (const AudioDecodeError& error) {
            QVERIFY(qstrlen(error.what()) > 0);
        }
    }
};

QUORVANE_TEST_MAIN(AudioDurationTest)
#include "tst_audioduration.moc"
