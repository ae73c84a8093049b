/*
 * Builds the JavaScript that looks for the export element, and turns its untyped result back into
 * a checked Answer. The script returns an object with a kind and, for two of the kinds, a string;
 * read() maps whatever else arrives to NoExport, so the key names and kind strings must match on
 * both sides.
 */
#include "account/web/ExportScript.h"

#include <QVariantMap>

namespace quorvane {

const QString ExportScript::blockedSelector = QStringLiteral(
    "input[type=password],iframe[src*=captcha],iframe[src*=challenge],input[autocomplete=one-time-code]");

QString ExportScript::source()
{
    // One arg() call fills both places, so a percent sign in the selector is not taken for a
    // placeholder. The selector lands inside single quotes and must contain none itself.
    return QStringLiteral(R"js((() => {
  try {
    if (document.querySelector(%1))
      return { kind: "blocked" };
    const element = document.querySelector('script[type="application/json"][data-quorvane-records="v1"]');
    if (!element)
      return { kind: "unavailable" };
    const text = element.textContent;
    if (typeof text !== "string" || text.length > %2)
      return { kind: "unavailable" };
    return { kind: "payload", text: text };
  } catch (error) {
    return { kind: "failure", message: String(error) };
  }
})())js")
        .arg(QStringLiteral("'%1'").arg(blockedSelector), QString::number(maximumLength));
}

namespace {

std::optional<QString> textField(const QVariantMap& map, const QString& key)
{
    // The type is checked first because toString() would also convert a number: 5 gives no value
    // here, just like a missing key.
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

ExportScript::Answer ExportScript::read(const QVariant& result)
{
    const Answer none{Answer::Kind::NoExport, {}};
    if (result.typeId() != QMetaType::QVariantMap)
        return none;
    const QVariantMap map = result.toMap();
    const auto kind = textField(map, QStringLiteral("kind"));
    // A missing kind compares unequal to both strings and so reaches the final return.
    if (kind == QLatin1String("payload")) {
        const auto text = textField(map, QStringLiteral("text"));
        if (!text || text->size() > maximumLength)
            return none;
        return {Answer::Kind::Payload, *text};
    }
    if (kind == QLatin1String("failure")) {
        if (const auto message = textField(map, QStringLiteral("message")))
            return {Answer::Kind::Failed, *message};
    }
    return none;
}

} // namespace quorvane
