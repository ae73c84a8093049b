#include "mock-server/Fixture.h"
#include "mock-server/RecordingAudio.h"
#include "platform/MediaAudioPlayer.h"
#include "support/TestMain.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>

using namespace quorvane;

// The system's player through the real audio backend, beside a silent sound server.
class AudioPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("No audio output device on this computer (no sound server answers), so nothing can play.");
    }

    void playsTheMockRecording()
    {
        const mock::Fixture fixture;
        MediaAudioPlayer player;
        QSignalSpy finished(&player, &AudioPlayer::finished);
        QSignalSpy failed(&player, &AudioPlayer::failed);
        player.play(fixture.recording(*fixture.featuredCall().recordingId));
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), 30000);
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    }

    void refusesUnplayableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an error page") << QByteArray(R"({"error":"no recording"})");
        QTest::newRow("no bytes") << QByteArray();
        QTest::newRow("a wave header and nothing else") << mock::RecordingAudio::wav(0, 440).left(12);
    }

    // The backend's own sentence arrives once, and the same player then plays a sound recording
    // without a word about the bytes before it, even when asked from inside the failure.
    void refusesUnplayableBytes()
    {
        QFETCH(QByteArray, bytes);
        MediaAudioPlayer player;
        QSignalSpy finished(&player, &AudioPlayer::finished);
        QSignalSpy failed(&player, &AudioPlayer::failed);
        // As a view that moves on to the next recording would.
        connect(
            &player, &AudioPlayer::failed, &player, [&] { player.play(mock::RecordingAudio::wav(0.3, 440)); },
            Qt::SingleShotConnection);
        player.play(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
    }
};

QUORVANE_TEST_MAIN(AudioPlayerTest)
#include "tst_audioplayer.moc"
