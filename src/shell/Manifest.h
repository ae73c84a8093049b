#pragma once

#include <QString>
#include <QUrl>

namespace quorvane {

namespace json {
class Object;
}

// An offered software update as the update server describes it. Every key is required; other keys
// are ignored.
struct Manifest {
    QString version;
    QString notes;
    QUrl url;
    QString sha256;

    // Throws json::DecodeError for a missing or mistyped key and for a url that is not an absolute
    // address with a host; nothing partial is kept.
    static Manifest read(const json::Object& object);

    friend bool operator==(const Manifest&, const Manifest&) = default;
};

} // namespace quorvane
