#pragma once

#include "core/json/JsonReader.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <string_view>

namespace quorvane::test {

// The record shapes the account client decodes strictly: each key with its JSON kind and whether it
// is required. A fixture answer that misses a required key, gives a key the wrong kind or carries a
// misspelt key fails here before any client sees it.
struct WireField {
    enum class Kind { Text, Flag, Integer, Scalar, TextList, ObjectList, Object };
    std::string_view key;
    Kind kind;
    bool required = false;
};
using WireShape = QList<WireField>;

// Empty when the object fits the shape, else what does not fit.
QString misfit(const json::Object& object, const WireShape& shape);
// The same for every element of an array of objects; names the failing index.
QString listMisfit(const json::Value& array, const WireShape& shape);

namespace shapes {
extern const WireShape customer, call, callDetail, segment, booking, session;
extern const WireShape websiteLogin, workspace, websiteLead, calendar;
extern const WireShape shopCustomer, vehicle, shopDetail, visit, line, catalogItem, tevoSettings, tevoRules;
extern const WireShape telegram, telegramLink, telegramMessage, telegramConnect, error;
} // namespace shapes

} // namespace quorvane::test

Q_DECLARE_METATYPE(quorvane::test::WireField)
