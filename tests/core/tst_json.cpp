/*
 * Checks the JSON codec both ways: values and records to exact bytes, text back to values, and
 * refusals by the path of the faulty member. Two small records cover the two ways of describing
 * one: Sample has its own read and write functions, Tabled a table of its fields. Written text is
 * compared byte for byte, so key order, escapes and number forms all count. Tests with a _data
 * partner run once for each row it adds.
 */
#include "core/json/JsonCodec.h"
#include "core/json/RecordFields.h"
#include "support/TestMain.h"

#include <limits>

using namespace quorvane;
using json::DecodeError;
using namespace Qt::StringLiterals;

namespace {

// A small record in the sealed value forms, to drive the codec the way every record does.
struct Sample {
    Uuid id;
    QString name;
    qint64 cents = 0;
    bool approved = false;
    Instant created;
    // Empty when the key is absent or null in the text.
    std::optional<Instant> followUp;
    QList<QString> tags;

    // A braced list is evaluated left to right, so the members are asked for in the order they are
    // declared. Values are assigned by position: moving a member in the struct means moving its
    // line here.
    static Sample read(const json::Object& o)
    {
        return Sample{o.required<Uuid>("id"),
                      o.required<QString>("name"),
                      o.required<qint64>("cents"),
                      o.required<bool>("approved"),
                      o.required<Instant>("created"),
                      o.optional<Instant>("followUp"),
                      o.required<QList<QString>>("tags")};
    }
    // Without sorted keys, the order of these calls is the order of the keys in the text, which
    // sealedValueForms() compares whole.
    void write(json::Writer& w) const
    {
        w.beginObject();
        w.field("id", id);
        w.field("name", name);
        w.field("cents", cents);
        w.field("approved", approved);
        w.field("created", created);
        // An empty optional writes neither key nor null, so the first text in sealedValueForms()
        // goes from "created" straight to "tags".
        w.field("followUp", followUp);
        w.field("tags", tags);
        w.endObject();
    }
    // Compares the members one by one, so a round trip passes when each of them comes back equal.
    bool operator==(const Sample&) const = default;
};

// strictReader_data() makes its rows by replacing pieces of this text. A piece that no longer
// occurs would leave the record valid, and one that occurs twice would be replaced twice. followUp
// is left out so that rows can add it.
const QByteArray validSample =
    "{\"id\":\"6f1c2a4e-8b3d-4c5a-9e7f-0a1b2c3d4e5f\",\"name\":\"Oil change\",\"cents\":8500,"
    "\"approved\":true,\"created\":788918400.125,\"tags\":[]}";

// A record read through its field table.
struct Tabled {
    QString name;
    std::optional<qint64> count;
    std::optional<QString> note;

    // The order of the table is part of the behaviour: with several faults, the first one listed
    // here is reported. name is required, while the std::optional members may be missing.
    static constexpr auto fields()
    {
        return std::tuple{field("name", &Tabled::name), field("count", &Tabled::count), field("note", &Tabled::note)};
    }
};

// A text of exactly these UTF-16 units, unpaired surrogates and NULs included.
template <size_t N>
QString units(const char16_t (&text)[N])
{
    // N counts the closing NUL of the literal, hence N - 1. Passing the length keeps a NUL inside
    // the text, and the units are copied without any check of surrogate pairs.
    return QString(reinterpret_cast<const QChar*>(text), qsizetype(N - 1));
}

} // namespace

class JsonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the written form of each kind of value, then reads the text back and compares the
    // records.
    void sealedValueForms()
    {
        // The values are picked for their edges. The id is parsed from lower case and written in
        // upper case. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour
        // through one would end in 992. The seconds have more decimals than a double keeps at this
        // size and come out as .1234568.
        Sample sample{*Uuid::parse(u"6f1c2a4e-8b3d-4c5a-9e7f-0a1b2c3d4e5f"),
                      QStringLiteral("a/b \"q\"\n"),
                      9007199254740993,
                      true,
                      Instant::fromReferenceSeconds(788918400.123456789),
                      std::nullopt,
                      {QStringLiteral("ü")}};
        const QByteArray text = json::encode(sample);
        QCOMPARE(
            text,
            QByteArray("{\"id\":\"6F1C2A4E-8B3D-4C5A-9E7F-0A1B2C3D4E5F\",\"name\":\"a\\/b \\\"q\\\"\\n\","
                       "\"cents\":9007199254740993,\"approved\":true,\"created\":788918400.1234568,\"tags\":[\"ü\"]}"));
        const Sample back = json::decode<Sample>(text);
        QCOMPARE(back.created.referenceSeconds(), sample.created.referenceSeconds());
        // Equality includes created, so the shortened decimal text must read back to an equal
        // Instant.
        QVERIFY(back == sample);

        // A negative value lies before the reference point; -0.5 is exact in binary and is written
        // with its leading zero. Now that the optional is set, its key appears.
        sample.followUp = Instant::fromReferenceSeconds(-0.5);
        QVERIFY(json::encode(sample).contains(R"("followUp":-0.5)"));
        QVERIFY(json::decode<Sample>(json::encode(sample)) == sample);
    }

    void strictReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        // The path the error must name; empty for accepted rows and for faults of the text as a
        // whole.
        QTest::addColumn<QString>("path");
        // Works on a copy, so rows do not affect each other; replace() changes every occurrence of
        // the piece.
        auto with = [](const char* from, const char* to) { return QByteArray(validSample).replace(from, to); };
        QTest::newRow("valid, lower-case uuid") << validSample << true << QString();
        QTest::newRow("unknown key ignored") << with("\"tags\"", "\"extra\":{\"x\":[1]},\"tags\"") << true << QString();
        QTest::newRow("null optional") << with("\"tags\"", "\"followUp\":null,\"tags\"") << true << QString();
        // A number with a decimal point passes for an integer when its fraction is zero; 12.5
        // further down does not.
        QTest::newRow("whole double for integer") << with("8500", "8500.0") << true << QString();
        // The second value equals the first and is refused all the same: the repetition is the
        // fault, not a conflict.
        QTest::newRow("repeated key") << with("\"tags\"", "\"cents\":8500,\"tags\"") << false
                                      << QStringLiteral("cents");
        QTest::newRow("repeated optional key")
            << with("\"tags\"", "\"followUp\":null,\"followUp\":null,\"tags\"") << false << QStringLiteral("followUp");
        QTest::newRow("missing required") << with("\"name\":\"Oil change\",", "") << false << QStringLiteral("name");
        QTest::newRow("null required") << with("\"Oil change\"", "null") << false << QStringLiteral("name");
        QTest::newRow("mistyped required") << with("true", "\"true\"") << false << QStringLiteral("approved");
        // An optional may be missing or null, but a value of the wrong type is an error and is not
        // read as absent.
        QTest::newRow("mistyped optional")
            << with("\"tags\"", "\"followUp\":\"soon\",\"tags\"") << false << QStringLiteral("followUp");
        QTest::newRow("fraction for integer") << with("8500", "12.5") << false << QStringLiteral("cents");
        // One more than the largest qint64, 2^63 - 1, so it must be refused and not wrapped or
        // rounded.
        QTest::newRow("beyond int64") << with("8500", "9223372036854775808") << false << QStringLiteral("cents");
        QTest::newRow("bad uuid") << with("6f1c2a4e-8b3d", "{6f1c2a4e-8b3d") << false << QStringLiteral("id");
        // Indexes in a path start at 0, so the 7 after "a" is tags[1].
        QTest::newRow("bad list element") << with("[]", "[\"a\",7]") << false << QStringLiteral("tags[1]");
        QTest::newRow("not an object") << QByteArray("[1]") << false << QString();
        QTest::newRow("not json") << QByteArray("{\"id\":") << false << QString();
    }
    void strictReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        QFETCH(QString, path);
        try {
            // The record itself is dropped; what counts is whether decode throws. A row meant to
            // be refused that gets past this call fails on the next line.
            json::decode<Sample>(text);
            QVERIFY(accepted);
        } catch (const DecodeError& error) {
            QVERIFY2(!accepted, qPrintable(error.description()));
            QCOMPARE(QString::fromStdString(error.path()), path);
            // The apostrophe is the typographic one, U+2019; a plain ' in the message would not
            // match.
            QVERIFY(error.description().startsWith(u"The data couldn’t be read"));
        }
    }

    // Members in any order or unknown, read as find() reads each key; a member read twice fails the
    // record; of several faults the one of the field listed first in the table is reported, wherever
    // it stands in the text.
    void tableReader_data()
    {
        // In rows with a path, the name, count and note columns are fillers, since the test then
        // compares the path alone.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("count"); // -1: absent
        QTest::addColumn<QString>("note"); // null: absent
        const QString n = QStringLiteral("n");
        QTest::newRow("table order") << QByteArray(R"({"name":"a","count":2,"note":"n"})") << QString() << "a"
                                     << qint64(2) << n;
        QTest::newRow("reverse order") << QByteArray(R"({"note":"n","count":2,"name":"a"})") << QString() << "a"
                                       << qint64(2) << n;
        QTest::newRow("optional skipped")
            << QByteArray(R"({"name":"a","note":"n"})") << QString() << "a" << qint64(-1) << n;
        // The unknown members hold keys called name, count and note. These belong to the inner
        // objects and must not leak into the record: name stays "a", count is 2 and note is
        // absent.
        QTest::newRow("unknown members between")
            << QByteArray(R"({"x":1,"name":"a","y":{"name":"z","count":9},"count":2,"zz":[{"note":"q"}]})") << QString()
            << "a" << qint64(2) << QString();
        QTest::newRow("repeated member") << QByteArray(R"({"name":"a","count":1,"count":1})") << "count" << QString()
                                         << qint64(-1) << QString();
        // A good second value does not make up for the null before it.
        QTest::newRow("repeated member, the first null")
            << QByteArray(R"({"name":null,"name":"b"})") << "name" << QString() << qint64(-1) << QString();
        // Repetition matters for keys in the table alone; x is skipped both times.
        QTest::newRow("repeated unknown member")
            << QByteArray(R"({"name":"a","x":1,"x":2,"count":2})") << QString() << "a" << qint64(2) << QString();
        // All three members are at fault: name is missing, count is a text and note a number. name
        // wins as the first in the table, though nothing in the text mentions it.
        QTest::newRow("missing field listed first")
            << QByteArray(R"({"count":"x","note":5})") << "name" << QString() << qint64(-1) << QString();
        // note fails first in the text, but count stands before it in the table and is reported.
        QTest::newRow("fault listed earlier written later")
            << QByteArray(R"({"note":5,"count":"x","name":"a"})") << "count" << QString() << qint64(-1) << QString();
        QTest::newRow("empty object") << QByteArray("{}") << "name" << QString() << qint64(-1) << QString();
    }
    void tableReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(qint64, count);
        QFETCH(QString, note);
        try {
            const auto record = json::decode<Tabled>(text);
            // Arriving here with a path set means that a record with a fault was accepted.
            QVERIFY2(path.isEmpty(), "the record was read");
            QCOMPARE(record.name, name);
            // -1 stands for absent, so no row can use it as a real count.
            QCOMPARE(record.count.value_or(-1), count);
            // A null QString in the row means that no note is expected; checking has_value()
            // separately tells a missing note from an empty one, which would compare equal below.
            QCOMPARE(record.note.has_value(), !note.isNull());
            QCOMPARE(record.note.value_or(QString()), note);
        } catch (const DecodeError& error) {
            QCOMPARE(QString::fromStdString(error.path()), path);
        }
    }

    void integersStayExact()
    {
        // 2^53 + 1 and the two ends of the qint64 range: going through a double would change the
        // first to 9007199254740992 and the last to 2^63, which no longer fits.
        const QByteArray text = "[9007199254740993,-9223372036854775808,9223372036854775807]";
        const auto values = json::decode<QList<qint64>>(text);
        QCOMPARE(values, (QList<qint64>{9007199254740993, std::numeric_limits<qint64>::min(),
                                        std::numeric_limits<qint64>::max()}));
        QCOMPARE(json::encode(values), text);
    }

    void nonFiniteDoubleRefused()
    {
        json::Writer writer;
        // JSON has no number for infinity or NaN, so the writer throws. The second check has a
        // valid 1.0 before the NaN, so the error must also come out of a list already begun.
        QVERIFY_THROWS_EXCEPTION(EncodeError, writer.writeDouble(std::numeric_limits<double>::infinity()));
        QVERIFY_THROWS_EXCEPTION(EncodeError, json::encode(QList<double>{1.0, std::nan("")}));
    }

    void escaping()
    {
        // The space after \x01 matters: a hex escape takes in every hex digit that follows, so
        // "\x01b" would be a single character.
        const QString text = QStringLiteral("tab\t nul") + QChar(0) + QStringLiteral(" \x01 back\\ slash/ \"é\" 😀");
        const QByteArray encoded = json::encode(text);
        QCOMPARE(encoded, QByteArray("\"tab\\t nul\\u0000 \\u0001 back\\\\ slash\\/ \\\"é\\\" 😀\""));
        QCOMPARE(json::decode<QString>(encoded), text);
    }

    // Every string form the writer has ever produced stays byte for byte the same: sealed records
    // written earlier are compared and hashed as text.
    void stringsAsWrittenBefore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        // A null QString is written as an empty string, not as null.
        QTest::newRow("empty") << QString() << QByteArray("\"\"");
        QTest::newRow("plain") << QStringLiteral("Oil change, 2 litres") << QByteArray("\"Oil change, 2 litres\"");
        QTest::newRow("quotes and backslashes") << QStringLiteral("say \"hi\" \\ back\\slash \\\"")
                                                << QByteArray("\"say \\\"hi\\\" \\\\ back\\\\slash \\\\\\\"\"");
        QTest::newRow("slashes") << QStringLiteral("https://app.quorvane.com/api/v1/ </script>")
                                 << QByteArray("\"https:\\/\\/app.quorvane.com\\/api\\/v1\\/ <\\/script>\"");
        // Escaping stops at U+001F: U+007F, U+0080 and U+009F are written as they are, the last
        // two as two bytes each. The hex digits of an escape are lower case.
        QTest::newRow("control characters")
            << units(u"a\b\f\n\r\tz\u0001\u001f\u0000\u007f\u0080\u009f!")
            << QByteArray("\"a\\b\\f\\n\\r\\tz\\u0001\\u001f\\u0000\x7f\xc2\x80\xc2\x9f!\"");
        QTest::newRow("two- and three-byte")
            << QStringLiteral("Café · — … ’ “ ” ñ 日本 € ÿ")
            << QByteArray(
                   "\"Caf\xc3\xa9 \xc2\xb7 \xe2\x80\x94 \xe2\x80\xa6 \xe2\x80\x99 \xe2\x80\x9c \xe2\x80\x9d \xc3\xb1 "
                   "\xe6\x97\xa5\xe6\x9c\xac \xe2\x82\xac \xc3\xbf\"");
        // Each surrogate pair becomes one four-byte character; the thumb and its skin tone are two
        // pairs, so eight bytes.
        QTest::newRow("four-byte pairs") << QStringLiteral(
            "tyre 🚗 done 👍🏽") << QByteArray("\"tyre \xf0\x9f\x9a\x97 done \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\"");
        // Half a pair has no UTF-8 form and becomes a question mark. The literal is split because
        // b is a hex digit and would be read as part of \xD83D.
        QTest::newRow("lone high surrogate") << units(u"a\xD83D"
                                                      u"b")
                                             << QByteArray("\"a?b\"");
        QTest::newRow("lone low surrogate") << units(u"a\xDE97"
                                                     u"b")
                                            << QByteArray("\"a?b\"");
        QTest::newRow("high surrogate at the end") << units(u"end\xD83D") << QByteArray("\"end?\"");
        // Both halves are there but in the wrong order, so they form no pair and give two question
        // marks.
        QTest::newRow("low before high") << units(u"\xDE97\xD83D"
                                                  u"x")
                                         << QByteArray("\"??x\"");
        QTest::newRow("line separators") << units(u"line\u2028sep\u2029")
                                         << QByteArray("\"line\xe2\x80\xa8sep\xe2\x80\xa9\"");
        QTest::newRow("byte order mark and noncharacters")
            << units(u"\uFEFFx\uFFFF\uFFFE") << QByteArray("\"\xef\xbb\xbfx\xef\xbf\xbf\xef\xbf\xbe\"");
        // The one character to escape comes after 70000 plain ones, so a long run must be copied
        // whole and the slash behind it still be found.
        QTest::newRow("long plain run") << QString(70000, u'k') + u'/' << "\"" + QByteArray(70000, 'k') + "\\/\"";
        // Each repeat is 11 UTF-16 units and 25 bytes when written, so the 4000 repeats give
        // 100000 bytes between the quotes, with escapes and one- to four-byte characters mixed
        // throughout.
        QTest::newRow("long mixed run")
            << QStringLiteral("ab/\"é\n日🚗\\\x01").repeated(4000)
            << "\"" + QByteArray("ab\\/\\\"\xc3\xa9\\n\xe6\x97\xa5\xf0\x9f\x9a\x97\\\\\\u0001").repeated(4000) + "\"";
    }
    void stringsAsWrittenBefore()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QCOMPARE(json::encode(text), expected);
        // The same text handed over as UTF-8 (unpaired surrogates already replaced) and as an object key.
        json::Writer writer;
        writer.beginObject();
        // Kept in a variable because the views below point into it. They carry a length, so the
        // NUL in the control characters row does not end the text early.
        const QByteArray utf8 = text.toUtf8();
        writer.key(std::string_view(utf8.constData(), size_t(utf8.size())));
        writer.writeUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
        writer.endObject();
        // Key and value must both equal the form of the QString, so the three ways in share one
        // set of escapes.
        QCOMPARE(writer.take(), "{" + expected + ":" + expected + "}");
    }

    void sortedKeysReachNestedObjects()
    {
        // Keys are added out of order at three places: zeta before alpha and beta, y before b
        // inside the array, d before c inside beta. Each object must come out sorted by itself.
        json::Writer writer({.sortedKeys = true});
        writer.beginObject();
        writer.field("zeta", qint64(1));
        writer.key("alpha");
        writer.beginArray();
        writer.beginObject();
        writer.field("y", true);
        writer.field("b", QStringLiteral("x"));
        writer.endObject();
        writer.endArray();
        // An empty optional leaves no trace with sorted keys either: mid is missing from the
        // result.
        writer.field("mid", std::optional<qint64>());
        writer.key("beta");
        writer.beginObject();
        writer.field("d", qint64(2));
        writer.field("c", qint64(3));
        writer.endObject();
        writer.endObject();
        QCOMPARE(writer.take(), QByteArray(R"({"alpha":[{"b":"x","y":true}],"beta":{"c":3,"d":2},"zeta":1})"));
    }

    void textKeyedMaps()
    {
        // QMap keeps its keys in order, so the pairs given as b, a are already a, b before they
        // are written.
        const QMap<QString, QString> map{{QStringLiteral("lead:b"), QStringLiteral("2")},
                                         {QStringLiteral("lead:a"), QStringLiteral("1")}};
        const QByteArray text = json::encode(map, {.sortedKeys = true});
        QCOMPARE(text, QByteArray(R"({"lead:a":"1","lead:b":"2"})"));
        QCOMPARE((json::decode<QMap<QString, QString>>(text)), map);
        try {
            // Inserting both pairs into a map would quietly keep one value, so the reader has to
            // refuse the second key itself.
            json::decode<QMap<QString, QString>>(R"({"lead:a":"1","lead:a":"2"})");
            // Without this the test would pass when decode throws nothing, as the check of the
            // path sits in the catch block.
            QFAIL("a repeated key was read");
        } catch (const DecodeError& error) {
            QCOMPARE(QString::fromStdString(error.path()), u"lead:a"_s);
        }
    }
};

QUORVANE_TEST_MAIN(JsonTest)
#include "tst_json.moc"
