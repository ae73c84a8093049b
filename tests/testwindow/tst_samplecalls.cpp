/*
 * Checks the sample calls that are served without a server: their identifiers, a generated tone,
 * and the answers to detail, transcript and recording. The service returns coroutine tasks, and
 * await runs each to its end, so the slots read as plain sequential code. Failures are turned into
 * a text of status and message, which lets a table row name the error it expects. One service
 * object serves all slots and rows, so an answer must not depend on what was asked before.
 */
#include "account/CRMError.h"
#include "support/TestMain.h"
#include "testwindow/SampleCallsService.h"

#include <QtEndian>

using namespace quorvane;
using namespace Qt::Literals::StringLiterals;
using test::await;

namespace {

// Marks a field that is not set, so the table can tell it from an empty text. Empty cells stand in
// the rows that never get as far as comparing them.
const QString absent = QStringLiteral("(absent)");

QString orAbsent(const std::optional<QString>& text) { return text.value_or(absent); }

// There are two ways to have no value: the field is unset, or it is set but its Loose holds no
// text. Both come out as the marker.
QString orAbsent(const InlineOptional<Loose>& value) { return value ? orAbsent(value->text) : absent; }

// The sentence of the CRMError a task fails with; empty when it succeeds.
template <class T>
QString failureOf(QCoro::Task<T>&& task)
{
    try {
        // The result is dropped, since only the error matters here. An exception of another type
        // is not caught and leaves this function.
        await(std::move(task));
    } catch (const CRMError& error) {
        // An error of another kind is spelled out, so the comparison fails with a readable reason
        // and cannot pass on a matching status.
        if (error.kind() != CRMError::Kind::server)
            return QStringLiteral("not a server error: ") + error.description();
        return QString::number(error.status()) + u' ' + error.message();
    }
    return {};
}

// Reads a little-endian number at any byte offset, aligned or not. The offset plus the size of T
// must lie within the bytes, which is why the tone test compares the total size first.
template <class T>
T at(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

// The SAMPLE fixtures: what the calls workspace shows and plays without a server.
class SampleCallsTest : public QObject {
    Q_OBJECT

    SampleCallsService m_service;
    const QString m_first = SampleCallsService::sampleID(201);

private Q_SLOTS:
    void sampleIdentifiers()
    {
        // The number fills the last group, padded with zeros to twelve digits.
        QCOMPARE(m_first, QStringLiteral("00000000-0000-4000-8000-000000000201"));
        QVERIFY(Uuid::isValid(m_first));
    }

    void toneIsAMonoWave()
    {
        const QByteArray tone = await(m_service.recording(SampleCallsService::sampleID(401)));
        // The 44 bytes of header are followed by 2400 samples of two bytes each: 44 + 4800 = 4844.
        // At 8000 samples per second that is 0.3 seconds.
        QCOMPARE(tone.size(), 4844);
        QCOMPARE(tone.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out the first eight bytes, its own tag and length: 4844 - 8 = 4836.
        QCOMPARE(at<quint32>(tone, 4), 4836u);
        QCOMPARE(tone.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(at<quint32>(tone, 16), 16u);
        QCOMPARE(at<quint16>(tone, 20), 1);     // PCM
        QCOMPARE(at<quint16>(tone, 22), 1);     // channels
        QCOMPARE(at<quint32>(tone, 24), 8000u); // samples per second
        // Bytes per second follow from the fields around it: 8000 samples of one channel with two
        // bytes each. The next two checks are the bytes per sample frame and the bits per sample.
        QCOMPARE(at<quint32>(tone, 28), 16000u);
        QCOMPARE(at<quint16>(tone, 32), 2);
        QCOMPARE(at<quint16>(tone, 34), 16);
        QCOMPARE(tone.mid(36, 4), QByteArray("data"));
        QCOMPARE(at<quint32>(tone, 40), 4800u);

        // The values fit a sine of 300 Hz with a height of 1500 whose fraction is cut and not
        // rounded: sample 2 is about 680.99 and is stored as 680.
        const QList<qint16> expected{0, 350, 680, 974, 1213, 1385, 1481, 1495, 1426, 1278};
        QList<qint16> first;
        for (qsizetype i = 0; i < expected.size(); ++i)
            first.append(at<qint16>(tone, 44 + 2 * i));
        QCOMPARE(first, expected);
        // After 60 samples the wave has made 2.25 turns (300 * 60 / 8000), so it stands exactly at
        // its peak.
        QCOMPARE(at<qint16>(tone, 44 + 2 * 60), 1500);
        // The waveform repeats every 80 samples, to its very end.
        QCOMPARE(tone.mid(44 + 2 * 2320), tone.mid(44, 2 * 80));

        // Asking again must give the very same bytes.
        QCOMPARE(await(m_service.recording(SampleCallsService::sampleID(401))), tone);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("detailFailure");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("consent");
        QTest::addColumn<QString>("shopCustomer");
        QTest::addColumn<QStringList>("speakers");
        QTest::addColumn<QString>("recordingFailure");

        const QString customer = SampleCallsService::sampleID(101);
        const QString missing = QStringLiteral("404 Missing sample");
        const QString noAudio = QStringLiteral("404 Missing sample audio");
        // The only row with a spoken transcript. The recording fails because audio is found under
        // the identifier of the recording, 401, and not under that of the call.
        QTest::newRow("201") << SampleCallsService::sampleID(201) << QString() << "completed"
                             << "75"
                             << "accepted" << customer << QStringList{u"tevo"_s, u"caller"_s} << noAudio;
        // A duration of "0" is a value that is present, while the consent is missing altogether.
        QTest::newRow("202") << SampleCallsService::sampleID(202) << QString() << "no-answer"
                             << "0" << absent << customer << QStringList() << noAudio;
        QTest::newRow("203") << SampleCallsService::sampleID(203) << QString() << "completed"
                             << "42"
                             << "declined" << absent << QStringList() << noAudio;
        // An unknown call fails on detail but still answers transcript with an empty list and no
        // error. The empty cells are never compared.
        QTest::newRow("204") << SampleCallsService::sampleID(204) << missing << ""
                             << ""
                             << ""
                             << "" << QStringList() << noAudio;
        QTest::newRow("arbitrary text") << "calls" << missing << ""
                                        << ""
                                        << ""
                                        << "" << QStringList() << noAudio;
        // The reverse of the rows above: the audio exists, so the failure text is empty, but there
        // is no call with this identifier.
        QTest::newRow("the recording") << SampleCallsService::sampleID(401) << missing << ""
                                       << ""
                                       << ""
                                       << "" << QStringList() << QString();
        // Identifiers are compared as they stand, so one trailing space is enough to miss the
        // call.
        QTest::newRow("padded identifier") << SampleCallsService::sampleID(201) + u' ' << missing << ""
                                           << ""
                                           << ""
                                           << "" << QStringList() << noAudio;
    }

    // Each identifier through detail, transcript and recording.
    void answers()
    {
        QFETCH(QString, id);
        QFETCH(QString, detailFailure);
        QFETCH(QStringList, speakers);
        QFETCH(QString, recordingFailure);

        QStringList transcriptSpeakers;
        for (const CRMSegment& segment : await(m_service.transcript(id)))
            transcriptSpeakers.append(segment.speaker);
        QCOMPARE(transcriptSpeakers, speakers);
        QCOMPARE(failureOf(m_service.recording(id)), recordingFailure);

        QCOMPARE(failureOf(m_service.detail(id)), detailFailure);
        // The remaining columns have a meaning only when there is a detail to compare.
        if (!detailFailure.isEmpty())
            return;
        QFETCH(QString, status);
        QFETCH(QString, duration);
        QFETCH(QString, consent);
        QFETCH(QString, shopCustomer);
        const CRMCallDetail detail = await(m_service.detail(id));
        const QList<CRMCall> calls = await(m_service.calls());
        // The detail has to agree with the entry in the list, so an identifier that has a detail
        // must also be found in calls().
        const auto call = std::find_if(calls.cbegin(), calls.cend(), [&](const CRMCall& c) { return c.id == id; });
        QCOMPARE(detail.id, id);
        QCOMPARE(detail.source, call->source);
        QCOMPARE(detail.created_at, call->created_at);
        QCOMPARE(orAbsent(detail.status), status);
        QCOMPARE(orAbsent(detail.duration_seconds), duration);
        QCOMPARE(orAbsent(detail.consent), consent);
        QCOMPARE(orAbsent(detail.shop_customer_id), shopCustomer);
        QCOMPARE(detail.customer_id, std::nullopt);
        QCOMPARE(detail.booking_id, std::nullopt);
        // Present even when empty, so nobody asks for it again.
        QVERIFY(detail.transcript.has_value());
        QCOMPARE(*detail.transcript, await(m_service.transcript(id)));
    }
};

QUORVANE_TEST_MAIN(SampleCallsTest)
#include "tst_samplecalls.moc"
