/*
 * Checks how a manifest is decoded from JSON, and how the two objects that hold update and voice
 * state publish their changes. The decoding tests edit copies of one complete text, so a broken
 * row departs from a good manifest in one respect and must fail with the path of that field. The
 * holder tests cover an equal value set twice, and speech that ends on another thread or just
 * before its holder is deleted.
 */
#include "core/json/JsonCodec.h"
#include "shell/Manifest.h"
#include "shell/Updates.h"
#include "shell/Voice.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QThread>

using namespace quorvane;

namespace {
// The rows below are made by searching this text, so its spelling and lack of spaces matter. A
// replacement that finds nothing leaves the manifest whole, and its row then fails because it
// decodes.
const QByteArray complete =
    R"({"version":"1.4.0","notes":"Faster refresh","url":"https://updates.quorvane.com/tevo-1.4.0.tar.gz","sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"})";
} // namespace

class HoldersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void completeManifestDecodes()
    {
        const auto manifest = json::decode<Manifest>(complete);
        QCOMPARE(manifest.version, QStringLiteral("1.4.0"));
        QCOMPARE(manifest.notes, QStringLiteral("Faster refresh"));
        QCOMPARE(manifest.url, QUrl(QStringLiteral("https://updates.quorvane.com/tevo-1.4.0.tar.gz")));
        // A SHA-256 digest is 32 bytes, written as two hex digits each.
        QCOMPARE(manifest.sha256.size(), 64);

        QByteArray extra = complete;
        // Index 1 is just past the opening brace, so the unknown keys come first and must not
        // change the result.
        extra.insert(1, R"("channel":"beta","size":1234,)");
        QCOMPARE(json::decode<Manifest>(extra), manifest);
    }

    void brokenManifestFailsWhole_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("path");
        for (const char* key : {"version", "notes", "url", "sha256"}) {
            const QByteArray name(key);
            QByteArray missing = complete;
            const qsizetype start = missing.indexOf('"' + name + '"');
            const qsizetype end = missing.indexOf(',', start);
            // Cuts the key, its value and the comma after it: for "version", start is 1 and end is
            // 18, so 18 characters go. The last key has no comma after it, so the cut stops before
            // the closing brace and leaves ",}" to be mended next. This relies on no value holding
            // a comma.
            missing.remove(start, end < 0 ? missing.size() - 1 - start : end + 1 - start);
            if (missing.endsWith(",}"))
                missing.replace(",}", "}");
            QTest::newRow(("without " + name).constData()) << missing << QString::fromLatin1(key);
        }
        QByteArray number = complete;
        number.replace(R"("1.4.0")", "140");
        QTest::newRow("number for a text") << number << QStringLiteral("version");
        QByteArray relative = complete;
        relative.replace("https://updates.quorvane.com/", "/");
        QTest::newRow("relative url") << relative << QStringLiteral("url");
        QByteArray spaced = complete;
        spaced.replace("https://updates.quorvane.com/", "https://updates quorvane.com/");
        QTest::newRow("bad host") << spaced << QStringLiteral("url");
        QByteArray empty = complete;
        empty.replace("https://updates.quorvane.com/tevo-1.4.0.tar.gz", "");
        QTest::newRow("empty url") << empty << QStringLiteral("url");
        QByteArray null = complete;
        null.replace(R"("Faster refresh")", "null");
        QTest::newRow("null notes") << null << QStringLiteral("notes");
    }
    void brokenManifestFailsWhole()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, path);
        try {
            json::decode<Manifest>(text);
            QFAIL("decoded");
        } catch (const json::DecodeError& error) {
            // The path proves that the intended field caused the failure, not some other damage to
            // the text.
            QCOMPARE(QString::fromStdString(error.path()), path);
        }
    }

    void updatesPublishesRealChanges()
    {
        Updates updates(QUrl(QStringLiteral("https://updates.quorvane.com/manifest.json")));
        QSignalSpy manifests(&updates, &Updates::manifestChanged);
        const auto manifest = json::decode<Manifest>(complete);
        updates.setManifest(manifest);
        updates.setManifest(manifest);
        // The second call set an equal value, so it must not signal again.
        QCOMPARE(manifests.count(), 1);
        QCOMPARE(updates.manifest(), std::optional(manifest));
        // Holding a manifest is not enough to yield a verified URL.
        QVERIFY(!updates.verifiedURL());
    }

    void finishedSpeechSetsIdleOnTheMainThread()
    {
        Voice voice;
        QCOMPARE(voice.state(), QStringLiteral("Idle"));
        QVERIFY(!voice.tapInstalled());
        QCOMPARE(voice.generation(), 0);
        voice.setState(QStringLiteral("Speaking"));

        QThread* seenOn = nullptr;
        // Connected after the change to "Speaking", so only a later change can fill `seenOn`.
        connect(&voice, &Voice::stateChanged, this, [&seenOn] { seenOn = QThread::currentThread(); });
        std::unique_ptr<QThread> speaker(QThread::create([&voice] { voice.speechFinished(); }));
        speaker->start();
        // The thread uses `voice` by reference, so it is joined here. The main event loop stands
        // still meanwhile; work posted to it is delivered by the polling on the next line.
        QVERIFY(speaker->wait(5000));
        QTRY_COMPARE(voice.state(), QStringLiteral("Idle"));
        QCOMPARE(seenOn, QThread::currentThread());

        // Already idle: still idle, and nothing is left pending for a holder that goes away.
        voice.speechFinished();
        QTest::qWait(0);
        QCOMPARE(voice.state(), QStringLiteral("Idle"));
        // Deleted before the event loop turns again, so a call still queued without being tied to
        // the holder would reach freed memory during the wait.
        auto* gone = new Voice;
        gone->speechFinished();
        delete gone;
        QTest::qWait(0);
    }
};

QUORVANE_TEST_MAIN(HoldersTest)
#include "tst_holders.moc"
