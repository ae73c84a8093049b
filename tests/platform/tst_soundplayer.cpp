#include "platform/EffectSoundPlayer.h"
#include "support/TestMain.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>

using namespace quorvane;

// The system's player of short sounds, through the real audio backend beside a silent sound server.
class SoundPlayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sounds go by their system name; the file is the name in lower case.
    void findsSoundsByName()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QFile file(second.filePath(QStringLiteral("tink.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const ResourceLocator resources({first.path(), second.path()});
        QCOMPARE(resources.sound(QStringLiteral("Tink")), file.fileName());
        QCOMPARE(resources.sound(QStringLiteral("Pop")), QString());
        QCOMPARE(resources.image(QStringLiteral("tink")), QString());
    }

    void playsTheChime()
    {
        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("No audio output device on this computer (no sound server answers), so nothing can play.");
        EffectSoundPlayer player(ResourceLocator::standard());
        player.play(QStringLiteral("Tink"));
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
        // The chime is short, and played again it starts again.
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 10000);
        player.play(QStringLiteral("Tink"));
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
    }

    void missingSoundPlaysNothing()
    {
        QTemporaryDir empty;
        EffectSoundPlayer player(ResourceLocator({empty.path()}));
        player.play(QStringLiteral("Tink"));
        QVERIFY(!player.isPlaying());
    }
};

QUORVANE_TEST_MAIN(SoundPlayerTest)
#include "tst_soundplayer.moc"
