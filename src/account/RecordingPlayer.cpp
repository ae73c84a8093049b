#include "account/RecordingPlayer.h"

#include "account/AccountSession.h"
#include "account/CRM.h"
#include "core/Uuid.h"
#include "platform/AudioPlayer.h"

#include <stdexcept>

namespace quorvane {

RecordingPlayer::RecordingPlayer(CRM& client, std::function<std::unique_ptr<AudioPlayer>()> makePlayer)
    : m_client(client)
    , m_makePlayer(std::move(makePlayer))
{
    // Refused here, in every build: a missing player would otherwise be called on the first playback.
    if (!m_makePlayer)
        throw std::invalid_argument("The account client needs an audio player.");
    connect(&client, &CRM::cleared, this, &RecordingPlayer::stop);
}

RecordingPlayer::~RecordingPlayer() = default;

void RecordingPlayer::setAudioIssue(QString value)
{
    m_audioIssue = std::move(value);
    Q_EMIT audioIssueChanged();
}

void RecordingPlayer::setPlaying(OptionalText value)
{
    m_playingRecording = std::move(value);
    Q_EMIT playingRecordingChanged();
}

AudioPlayer& RecordingPlayer::player()
{
    if (!m_player) {
        m_player = m_makePlayer();
        // Bytes that turn out not to be playable end the playback they started.
        connect(m_player.get(), &AudioPlayer::failed, this, [this](const QString& description) {
            setPlaying({});
            setAudioIssue(description);
        });
        // A recording that played to its end is no longer playing: the drawer offers to play it again.
        connect(m_player.get(), &AudioPlayer::finished, this, [this] { setPlaying({}); });
    }
    return *m_player;
}

void RecordingPlayer::stop()
{
    if (m_player)
        m_player->stop();
    setPlaying({});
}

QCoro::Task<QByteArray> RecordingPlayer::fetchRecording(QString id)
{
    if (!Uuid::isValid(id))
        throw CRMError::invalidID();
    const QString path = CRMRequests::path({QStringLiteral("recordings"), id, QStringLiteral("media")});
    CRM::TextMap headers;
    headers.insert(QStringLiteral("Accept"), QStringLiteral("audio/mpeg"));
    const CRM::Answer answer = co_await m_client.send(QStringLiteral("GET"), path, std::nullopt, headers, true);
    if (answer.body.isEmpty() || !answer.header("Content-Type").startsWith("audio/"))
        throw CRMError::server(answer.status, QStringLiteral("Recording response was not audio"));
    co_return answer.body;
}

QCoro::Task<> RecordingPlayer::playRecording(QString id)
{
    setAudioIssue({});
    if (m_playingRecording == id) {
        if (m_player)
            m_player->stop();
        setPlaying({});
        co_return;
    }
    // A recording that arrives after the session changed is not played.
    const SessionStamp started = m_client.session().stamp();
    QByteArray bytes;
    try {
        bytes = co_await fetchRecording(id);
    } catch (const std::exception& error) {
        if (m_client.session().stamp() == started)
            setAudioIssue(sentenceOf(error));
        co_return;
    }
    if (m_client.session().stamp() != started)
        co_return;
    // Marked first: a player that refuses the bytes inside play() clears the mark again.
    setPlaying(OptionalText(id));
    player().play(bytes);
}

} // namespace quorvane
