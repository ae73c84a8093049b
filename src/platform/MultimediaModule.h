#pragma once

#include "platform/MediaModule.h"

namespace quorvane {

// The media module's side of MediaModule, over Qt Multimedia.
class MultimediaModule final : public MediaModule {
public:
    std::unique_ptr<Playback> playback(std::function<void()> finished,
                                       std::function<void(const QString&)> failed) override;
    std::unique_ptr<Sounds> sounds() override;
    QCoro::Task<double> duration(QByteArray bytes, std::chrono::milliseconds limit) override;
};

} // namespace quorvane

// The module's entry: the one MultimediaModule.
extern "C" Q_DECL_EXPORT quorvane::MediaModule* quorvane_media_module();
