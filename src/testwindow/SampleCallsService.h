#pragma once

#include "testwindow/CallsReadService.h"

namespace quorvane {

// Fictional SAMPLE calls built in memory, for a calls workspace that works without a server: three
// calls, one customer, one two-segment transcript and a short test tone. Every answer is built anew
// from constants; nothing touches the network, the account client, the keychain or the disk.
class SampleCallsService final : public CallsReadService {
public:
    // "00000000-0000-4000-8000-" and the number in twelve zero-padded digits: a well-formed UUID text.
    static QString sampleID(int number);
    // A 0.3-second 300 Hz tone as 16-bit mono PCM at 8000 Hz in a RIFF WAVE file.
    static QByteArray tone();

    QCoro::Task<QList<CRMCall>> calls() override;
    QCoro::Task<QList<CRMCustomer>> customers() override;
    // Fails with a 404 "Missing sample" for anything but a sample call.
    QCoro::Task<CRMCallDetail> detail(QString id) override;
    // Empty for anything but the first sample call.
    QCoro::Task<QList<CRMSegment>> transcript(QString id) override;
    // Fails with a 404 "Missing sample audio" for anything but the sample recording.
    QCoro::Task<QByteArray> recording(QString id) override;

private:
    static QList<CRMCall> sampleCalls();
    static QList<CRMSegment> sampleTranscript(const QString& id);
};

} // namespace quorvane
