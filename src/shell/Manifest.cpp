/*
 * Decodes an update description from a JSON object, throwing at the first bad key.
 */
#include "shell/Manifest.h"

#include "core/json/JsonCodec.h"

namespace quorvane {

Manifest Manifest::read(const json::Object& object)
{
    Manifest manifest;
    manifest.version = object.required<QString>("version");
    manifest.notes = object.required<QString>("notes");
    const QString address = object.required<QString>("url");
    manifest.url = QUrl(address, QUrl::StrictMode);
    if (!manifest.url.isValid() || manifest.url.isRelative() || manifest.url.host().isEmpty()) {
        json::DecodeError error(json::DecodeError::Reason::Mismatch, "not an absolute address");
        error.enterKey("url");
        throw error;
    }
    manifest.sha256 = object.required<QString>("sha256");
    return manifest;
}

} // namespace quorvane
