/*
 * Answers the calls workspace from constants, with fixed ids holding the pieces together. Call 201
 * has the transcript and names recording 401, and calls 201 and 202 belong to customer 101, which
 * customers() returns. detail() searches the list from sampleCalls() and adds sampleTranscript(),
 * so list and detail can't disagree. An id changed in one place must be changed in the others too,
 * or the lookup by that id ends in a 404 or an empty transcript.
 */
#include "testwindow/SampleCallsService.h"

#include "account/CRMError.h"

#include <QtEndian>

#include <cmath>
#include <numbers>

namespace quorvane {

namespace {

// Gives an optional that holds a value even for an empty literal; a field is left unset by not
// assigning it.
std::optional<QString> text(const char16_t* value) { return QString::fromUtf16(value); }

InlineOptional<Loose> loose(const char16_t* value) { return Loose(text(value)); }

// Writes exactly sizeof(T) bytes, so callers name T explicitly: a plain 1 would deduce int and
// take four bytes where the header needs two.
template <class T>
void append(QByteArray& bytes, T value)
{
    char little[sizeof(T)];
    qToLittleEndian(value, little);
    bytes.append(little, sizeof(T));
}

} // namespace

QString SampleCallsService::sampleID(int number)
{
    // sampleID(201) gives "00000000-0000-4000-8000-000000000201".
    return QStringLiteral("00000000-0000-4000-8000-") + QStringLiteral("%1").arg(number, 12, 10, QLatin1Char('0'));
}

QByteArray SampleCallsService::tone()
{
    constexpr quint32 sampleRate = 8000;
    constexpr quint32 sampleCount = 2400;
    // Two bytes a sample: 2400 samples make 4800 bytes and, at 8000 a second, last 0.3 seconds.
    constexpr quint32 dataSize = sampleCount * 2;
    QByteArray bytes;
    bytes.reserve(44 + dataSize);
    bytes.append("RIFF");
    // The RIFF size leaves out its own first eight bytes: 36 + 4800 = 4836 for a file of 4844
    // bytes.
    append<quint32>(bytes, 36 + dataSize);
    bytes.append("WAVEfmt ");
    // Length of the format fields that follow, up to the "data" tag.
    append<quint32>(bytes, 16);
    append<quint16>(bytes, 1); // PCM
    append<quint16>(bytes, 1); // mono
    append<quint32>(bytes, sampleRate);
    // Bytes per second: 8000 samples of two bytes make 16000.
    append<quint32>(bytes, sampleRate * 2);
    // Bytes per sample frame, then bits per sample; both must agree with the qint16 written below.
    append<quint16>(bytes, 2);
    append<quint16>(bytes, 16);
    bytes.append("data");
    append<quint32>(bytes, dataSize);
    for (quint32 i = 0; i < sampleCount; ++i) {
        // Step by step, so every build rounds the same way and the tone is byte for byte the same.
        double x = i;
        x = x + x;
        x = x * std::numbers::pi;
        x = x * 300;
        x = x / sampleRate;
        // The peak of 1500 stays well inside qint16. 300 Hz over 0.3 seconds is 90 whole periods,
        // so the tone ends close to the zero it starts from.
        append<qint16>(bytes, qint16(std::sin(x) * 1500));
    }
    return bytes;
}

QList<CRMCall> SampleCallsService::sampleCalls()
{
    CRMCall first;
    first.id = sampleID(201);
    first.source = text(u"tevo_inbound");
    first.status = text(u"completed");
    first.customer_id = sampleID(101);
    first.customer_source = text(u"shop");
    first.created_at = text(u"2026-12-13T15:00:00Z");
    first.duration_seconds = loose(u"75");
    first.consent = loose(u"accepted");
    first.transcript_available = true;
    // Must be the id recording() accepts.
    first.recording_id = sampleID(401);

    // An unanswered call: consent and recording_id stay unset, and the duration is zero rather
    // than absent.
    CRMCall second;
    second.id = sampleID(202);
    second.source = text(u"crm_outbound");
    second.status = text(u"no-answer");
    second.customer_id = sampleID(101);
    second.customer_source = text(u"shop");
    second.created_at = text(u"2026-12-12T15:00:00Z");
    second.duration_seconds = loose(u"0");
    second.transcript_available = false;

    // Has a customer source but no customer_id, so a view also meets a call that can't be matched
    // to a customer.
    CRMCall third;
    third.id = sampleID(203);
    third.source = text(u"tevo_inbound");
    third.status = text(u"completed");
    third.customer_source = text(u"lead");
    third.created_at = text(u"2026-12-11T15:00:00Z");
    third.duration_seconds = loose(u"42");
    third.consent = loose(u"declined");
    third.transcript_available = false;

    return {first, second, third};
}

QList<CRMSegment> SampleCallsService::sampleTranscript(const QString& id)
{
    if (id != sampleID(201))
        return {};
    return {CRMSegment{QStringLiteral("sample-1"), QStringLiteral("tevo"),
                       QStringLiteral("SAMPLE: Thanks for calling. How can I help?"), text(u"2026-12-13T15:00:01Z"),
                       text(u"2026-12-13T15:00:04Z")},
            CRMSegment{QStringLiteral("sample-2"), QStringLiteral("caller"),
                       QStringLiteral("SAMPLE: I'd like to ask about an oil change."), text(u"2026-12-13T15:00:05Z"),
                       text(u"2026-12-13T15:00:08Z")}};
}

QCoro::Task<QList<CRMCall>> SampleCallsService::calls() { co_return sampleCalls(); }

QCoro::Task<QList<CRMCustomer>> SampleCallsService::customers()
{
    CRMCustomer customer;
    customer.id = sampleID(101);
    customer.customer_source = text(u"shop");
    customer.name = text(u"SAMPLE Casey Morrow");
    customer.phone = text(u"+1 555 010 0101");
    customer.email = text(u"casey.morrow@example.com");
    customer.opt_out = false;
    customer.call_permission = false;
    customer.created_at = text(u"2026-12-13T15:00:00Z");
    co_return QList<CRMCustomer>{customer};
}

QCoro::Task<CRMCallDetail> SampleCallsService::detail(QString id)
{
    for (const CRMCall& call : sampleCalls()) {
        if (call.id != id)
            continue;
        CRMCallDetail detail;
        detail.id = id;
        detail.source = call.source;
        detail.status = call.status;
        detail.created_at = call.created_at;
        detail.duration_seconds = call.duration_seconds;
        detail.consent = call.consent;
        detail.shop_customer_id = call.customer_id;
        detail.transcript = sampleTranscript(id);
        co_return detail;
    }
    // Thrown inside the coroutine, so the caller meets it when awaiting the task, not when calling
    // detail().
    throw CRMError::server(404, QStringLiteral("Missing sample"));
}

QCoro::Task<QList<CRMSegment>> SampleCallsService::transcript(QString id) { co_return sampleTranscript(id); }

QCoro::Task<QByteArray> SampleCallsService::recording(QString id)
{
    if (id != sampleID(401))
        throw CRMError::server(404, QStringLiteral("Missing sample audio"));
    co_return tone();
}

} // namespace quorvane
