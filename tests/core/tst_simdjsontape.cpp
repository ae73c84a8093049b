#include "core/json/JsonCodec.h"
#include "core/json/RecordFields.h"
#include "core/json/SimdjsonTape.h"
#include "support/TestMain.h"

#include <string>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// Keys of every length class the reader compares differently: within one word (up to eight bytes),
// within two (up to sixteen), and longer.
struct KeyLengths {
    std::optional<qint64> id;
    std::optional<qint64> name;
    std::optional<qint64> plate;
    std::optional<qint64> service_tags;
    std::optional<qint64> service_check_due;

    static constexpr auto fields()
    {
        using R = KeyLengths;
        return std::tuple{field("id", &R::id), field("name", &R::name), field("plate", &R::plate),
                          field("service_tags", &R::service_tags), field("service_check_due", &R::service_check_due)};
    }
    // The keys read, in table order.
    QStringList found() const
    {
        QStringList keys;
        json::forEachField<KeyLengths>([&](const auto& f) {
            if ((this->*(f.member)).has_value())
                keys.append(QString::fromLatin1(f.key.data(), qsizetype(f.key.size())));
        });
        return keys;
    }
};

// A record with a text that many records of a list repeat, and one that they may happen to repeat.
struct Status {
    qint64 id = 0;
    QString status;
    std::optional<QString> note;

    static constexpr auto fields()
    {
        return std::tuple{field("id", &Status::id), repeating("status", &Status::status), field("note", &Status::note)};
    }
};

// Texts that repeat.
struct Repeated {
    QList<QString> texts;

    static constexpr auto fields() { return std::tuple{repeating("texts", &Repeated::texts)}; }
};

// A record with a list of texts whose sets repeat from record to record.
struct Tagged {
    qint64 id = 0;
    std::optional<QList<QString>> tags;

    static constexpr auto fields() { return std::tuple{field("id", &Tagged::id), repeating("tags", &Tagged::tags)}; }
};

} // namespace

// The reader's own use of the parser's layout: keys compared as words, texts widened in steps and
// carved from shared blocks, the parser's room given back.
class SimdjsonTapeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A member is read only under its exact name: names a byte longer or shorter, or differing in one
    // byte at the start, the middle or the end, are other members.
    void keysMatchExactly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("exact names") << QByteArray(
            R"({"id":1,"name":2,"plate":3,"service_tags":4,"service_check_due":5})")
                                     << QStringList{u"id"_s, u"name"_s, u"plate"_s, u"service_tags"_s,
                                                    u"service_check_due"_s};
        QTest::newRow("one byte shorter")
            << QByteArray(R"({"i":1,"nam":2,"plat":3,"service_tag":4,"service_check_du":5})") << QStringList();
        QTest::newRow("one byte longer") << QByteArray(
            R"({"idx":1,"names":2,"plates":3,"service_tagsx":4,"service_check_duex":5})")
                                         << QStringList();
        QTest::newRow("first byte differs")
            << QByteArray(R"({"Id":1,"Name":2,"Plate":3,"Service_tags":4,"Service_check_due":5})") << QStringList();
        QTest::newRow("middle byte differs")
            << QByteArray(R"({"iD":1,"naMe":2,"plAte":3,"serviCe_tags":4,"service_cHeck_due":5})") << QStringList();
        QTest::newRow("last byte differs")
            << QByteArray(R"({"ie":1,"namf":2,"platf":3,"service_tagt":4,"service_check_duf":5})") << QStringList();
        QTest::newRow("near misses before the exact name")
            << QByteArray(R"({"i":0,"id":1,"service_check_dux":0,"service_check_due":5})")
            << QStringList{u"id"_s, u"service_check_due"_s};
    }
    void keysMatchExactly()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, found);
        QCOMPARE(json::decode<KeyLengths>(text).found(), found);
    }

    // Keys of every length up to 40 bytes, across the word boundaries at 8 and 16: names differing from
    // the key in any one byte, a byte shorter or a byte longer, stand ahead of the exact name in the
    // parser's string buffer; only the exact name is found, by a table read and by a lookup alike.
    void keysOfEveryLength()
    {
        for (int length = 0; length <= 40; ++length) {
            std::string key;
            for (int at = 0; at < length; ++at)
                key += char('a' + at % 26);
            QByteArray text = "{";
            const auto member = [&text](const std::string& name, int value) {
                text += '"' + QByteArray::fromStdString(name) + "\":" + QByteArray::number(value) + ',';
            };
            for (int at = 0; at < length; ++at) {
                std::string near = key;
                near[size_t(at)] = char(near[size_t(at)] ^ 0x20);
                member(near, 0);
            }
            if (length > 0)
                member(key.substr(0, size_t(length - 1)), 0);
            member(key + "x", 0);
            member(key, 1);
            text.back() = '}';
            const json::Document document = json::Document::parse(text);
            const json::Object object = document.root().object();
            const json::Key table[] = {json::Key(key)};
            std::optional<json::Value> found;
            object.locate(table, 1, &found);
            QVERIFY2(found && found->integer() == 1, key.c_str());
            const std::optional<json::Value> looked = object.find(key);
            QVERIFY2(looked && looked->integer() == 1, key.c_str());
        }
    }

    // Texts read as QString::fromUtf8 reads the same bytes once the escapes are resolved, whatever path
    // the reader takes for them (ASCII or not, the widening's steps, carved from a block or too long for it).
    void textsReadAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("empty") << QByteArray("\"\"") << QByteArray("");
        QTest::newRow("ascii under a word") << QByteArray("\"abc\"") << QByteArray("abc");
        QTest::newRow("ascii of one word") << QByteArray("\"abcdefgh\"") << QByteArray("abcdefgh");
        QTest::newRow("ascii past a word") << QByteArray("\"abcdefghi\"") << QByteArray("abcdefghi");
        QTest::newRow("ascii of two words and more")
            << QByteArray("\"abcdefghijklmnopq\"") << QByteArray("abcdefghijklmnopq");
        QTest::newRow("ascii of one step") << "\"" + QByteArray(16, 'w') + "\"" << QByteArray(16, 'w');
        QTest::newRow("ascii past a step") << "\"" + QByteArray(17, 'w') + "\"" << QByteArray(17, 'w');
        QTest::newRow("non-ASCII across a step")
            << "\"" + QByteArray(15, 'v') + "\xc3\xa9\"" << QByteArray(15, 'v') + "\xc3\xa9";
        QTest::newRow("non-ASCII after a step")
            << "\"" + QByteArray(16, 'v') + "\xc3\xa9\"" << QByteArray(16, 'v') + "\xc3\xa9";
        QTest::newRow("ascii of many steps") << "\"" + QByteArray(61, 'x') + "\"" << QByteArray(61, 'x');
        QTest::newRow("ascii too long for a shared block")
            << "\"" + QByteArray(300, 'y') + "\"" << QByteArray(300, 'y');
        QTest::newRow("DEL and tilde") << QByteArray("\"\x7f~\"") << QByteArray("\x7f~");
        QTest::newRow("escaped NUL and controls") << QByteArray(R"("a\u0000b\n\t\/")") << QByteArray("a\0b\n\t/", 6);
        QTest::newRow("non-ASCII last") << QByteArray("\"abcdefg\xc3\xa9\"") << QByteArray("abcdefg\xc3\xa9");
        QTest::newRow("non-ASCII in the last word")
            << QByteArray("\"abcdefghij\xc3\xa9k\"") << QByteArray("abcdefghij\xc3\xa9k");
        QTest::newRow("non-ASCII first") << QByteArray("\"\xc3\xa9t\xc3\xa9\"") << QByteArray("\xc3\xa9t\xc3\xa9");
        QTest::newRow("escaped non-ASCII")
            << QByteArray(R"("\u00e9t\u00e9 \u20ac")") << QByteArray("\xc3\xa9t\xc3\xa9 \xe2\x82\xac");
        QTest::newRow("escaped surrogate pair")
            << QByteArray(R"("car \ud83d\ude97")") << QByteArray("car \xf0\x9f\x9a\x97");
        QTest::newRow("raw four-byte") << QByteArray("\"\xf0\x9f\x9a\x97 car\"") << QByteArray("\xf0\x9f\x9a\x97 car");
        QTest::newRow("long non-ASCII") << "\"" + QByteArray("R\xc3\xa9paration ").repeated(9) + "\""
                                        << QByteArray("R\xc3\xa9paration ").repeated(9);
    }
    void textsReadAsUtf8()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, utf8);
        const QString expected = QString::fromUtf8(utf8);
        const QString read = json::decode<QString>(text);
        QCOMPARE(read, expected);
        QCOMPARE(read.isNull(), expected.isNull());
        // Many times in one document, among other texts: in several blocks, at any place in them.
        QByteArray list = "[" + text;
        for (int i = 0; i < 3000; ++i)
            list += ",\"unique " + QByteArray::number(i) + "\"," + text;
        const auto texts = json::decode<QList<QString>>(list + "]");
        for (qsizetype i = 0; i < texts.size(); i += 2)
            QCOMPARE(texts.at(i), expected);
        QCOMPARE(texts.at(5999), QStringLiteral("unique 2999"));
    }

    // A long list of texts spans many blocks; a text that does not fit the rest of a block starts a new
    // one whole, its widening's overrun included.
    void longListsOfTexts()
    {
        constexpr int runs = 20000;
        QByteArray list = "[";
        for (int i = 0; i < runs; ++i)
            list += "\"oil change\",\"plate " + QByteArray::number(i) + "\",\"R\xc3\xa9paration\",\""
                    + QByteArray(i % 40, 'k') + "\",";
        const auto texts = json::decode<QList<QString>>(list + "\"oil change\"]");
        QCOMPARE(texts.size(), runs * 4 + 1);
        for (int i = 0; i < runs; ++i) {
            QCOMPARE(texts.at(i * 4), QStringLiteral("oil change"));
            QCOMPARE(texts.at(i * 4 + 1), QStringLiteral("plate %1").arg(i));
            QCOMPARE(texts.at(i * 4 + 2), QStringLiteral("Réparation"));
            QCOMPARE(texts.at(i * 4 + 3), QString(i % 40, u'k'));
        }
        QCOMPARE(texts.last(), QStringLiteral("oil change"));
    }

    // Texts read side by side share storage; changing one, or keeping one past its document and its
    // neighbours, never shows in another.
    void textsStayIndependent()
    {
        QByteArray list = "[";
        for (int i = 0; i < 2000; ++i)
            list += "\"customer " + QByteArray::number(i) + "\",";
        auto texts = json::decode<QList<QString>>(list + "\"last\"]");
        QCOMPARE(texts.at(1).utf16()[texts.at(1).size()], u'\0');
        texts[0].append(QStringLiteral(" and more"));
        texts[1].replace(0, 1, u'C');
        QCOMPARE(texts.at(0), QStringLiteral("customer 0 and more"));
        QCOMPARE(texts.at(1), QStringLiteral("Customer 1"));
        QCOMPARE(texts.at(2), QStringLiteral("customer 2"));
        QString kept = texts.at(1000);
        texts.clear();
        kept.append(QString(500, u'z'));
        QCOMPARE(kept, QStringLiteral("customer 1000") + QString(500, u'z'));
    }

    // A text of a repeating field read again right after itself in one document is the string read the
    // first time, whatever its length; texts alike but for one byte, or a byte longer or shorter, are
    // never taken for it, also once it has left the table of recent texts.
    void equalTextsAreShared()
    {
        for (int length = 1; length < json::TextBlocks::maxCarved; length += length < 20 ? 1 : 7) {
            const QByteArray base(length, 'k');
            QList<QByteArray> texts{base, base + 'k', base.left(length - 1)};
            for (int at = 0; at < length; ++at)
                texts.append(QByteArray(base).replace(at, 1, "j"));
            texts.append(QByteArray(base).replace(length - 1, 1, "\\u00e9"));
            QByteArray list = R"({"texts":[)";
            for (int round = 0; round < 3; ++round) {
                for (const QByteArray& text : texts)
                    list += '"' + text + "\",\"" + text + "\",";
            }
            list.back() = ']';
            const QList<QString> read = json::decode<Repeated>(list + '}').texts;
            QCOMPARE(read.size(), texts.size() * 6);
            for (qsizetype i = 0; i < read.size(); i += 2) {
                const QByteArray& text = texts.at(i / 2 % texts.size());
                QCOMPARE(read.at(i), QString::fromUtf8(QByteArray(text).replace("\\u00e9", "\xc3\xa9")));
                QCOMPARE(read.at(i + 1).constData(), read.at(i).constData());
                if (i % (texts.size() * 2) > 0)
                    QVERIFY(read.at(i).constData() != read.at(0).constData());
            }
        }
    }

    // Equal lists of a repeating field are one list; a list in another order, or one text more or less,
    // is its own. Changing a shared list in one record leaves the others as read.
    void equalListsAreShared()
    {
        const QByteArray text = R"([{"id":1,"tags":["oil","brakes"]},{"id":2,"tags":["oil","brakes"]},)"
                                R"({"id":3,"tags":["brakes","oil"]},{"id":4,"tags":["oil"]},)"
                                R"({"id":5,"tags":["oil","brakes","tires"]},{"id":6,"tags":[]},{"id":7},)"
                                R"({"id":8,"tags":["oil","brakes"]}])";
        auto records = json::decode<QList<Tagged>>(text);
        const QList<QString> oilAndBrakes{u"oil"_s, u"brakes"_s};
        QCOMPARE(*records.at(0).tags, oilAndBrakes);
        QCOMPARE(records.at(1).tags->constData(), records.at(0).tags->constData());
        QCOMPARE(records.at(7).tags->constData(), records.at(0).tags->constData());
        for (const int other : {2, 3, 4})
            QVERIFY(records.at(other).tags->constData() != records.at(0).tags->constData());
        QCOMPARE(*records.at(2).tags, (QList<QString>{u"brakes"_s, u"oil"_s}));
        QCOMPARE(*records.at(3).tags, QList<QString>{u"oil"_s});
        QCOMPARE(records.at(4).tags->size(), 3);
        QVERIFY(records.at(5).tags && records.at(5).tags->isEmpty());
        QVERIFY(!records.at(6).tags);
        QCOMPARE(json::encode(records), text);

        records[1].tags->append(u"tires"_s);
        QCOMPARE(*records.at(0).tags, oilAndBrakes);
        QCOMPARE(*records.at(7).tags, oilAndBrakes);
        QCOMPARE(records.at(1).tags->size(), 3);
    }

    // One text shared by more strings than its block has characters, beside texts carved after it in the
    // same block: each reads right, and each outlives the document and the others.
    void aTextSharedPastItsBlocksCharacters()
    {
        constexpr int copies = 3 * json::TextBlocks::blockSize;
        QByteArray list = R"({"texts":[)";
        for (int i = 0; i < copies; ++i)
            list += i % 1000 == 1 ? "\"other " + QByteArray::number(i) + "\"," : QByteArray("\"oil\",");
        list.back() = ']';
        QList<QString> texts = json::decode<Repeated>(list + '}').texts;
        QCOMPARE(texts.size(), copies);
        QCOMPARE(texts.at(copies - 1).constData(), texts.at(0).constData());
        QCOMPARE(texts.at(1001), u"other 1001"_s);
        const QString last = texts.at(copies - 1);
        texts.clear();
        QCOMPARE(last, u"oil"_s);
    }

    // Two records holding one shared text: changing it in one, or dropping the other and its document,
    // leaves the other as read. Texts of other fields are their own, also after a repeating field.
    void sharedTextChangedInOneRecord()
    {
        const QByteArray text = R"([{"id":1,"status":"confirmed","note":"call first"},)"
                                R"({"id":2,"status":"confirmed","note":"call first"}])";
        auto records = json::decode<QList<Status>>(text);
        QCOMPARE(records.at(1).status.constData(), records.at(0).status.constData());
        QCOMPARE(records.at(1).note, records.at(0).note);
        QVERIFY(records.at(1).note->constData() != records.at(0).note->constData());
        records[0].status.append(u" twice"_s);
        records[1].status[0] = u'C';
        QCOMPARE(records.at(0).status, u"confirmed twice"_s);
        QCOMPARE(records.at(1).status, u"Confirmed"_s);
        QString kept = json::decode<QList<Status>>(text).at(1).status;
        kept.append(QString(300, u'z'));
        QCOMPARE(kept, u"confirmed"_s + QString(300, u'z'));
        QCOMPARE(json::encode(json::decode<QList<Status>>(text)), text);
    }

    // A text larger than the room a thread's parser keeps: what was read from it stays whole after that
    // room is let go, and the thread reads the texts after it as before.
    void roomForALargeTextIsLetGo()
    {
        QByteArray list = "[";
        for (int i = 0; i < 80000; ++i)
            list += "\"customer " + QByteArray::number(i) + "\",";
        list += "\"last\"]";
        QVERIFY(list.size() > 1 << 20);
        const auto first = json::decode<QList<QString>>(list);
        QCOMPARE(json::decode<QList<qint64>>("[1,2]"), (QList<qint64>{1, 2}));
        const auto second = json::decode<QList<QString>>(list);
        QCOMPARE(first.size(), 80001);
        QCOMPARE(first.at(79999), QStringLiteral("customer 79999"));
        QCOMPARE(second, first);
    }

    // Texts of every length up to past the longest carved one, ASCII throughout or with one non-ASCII
    // character at any place: each reads as QString::fromUtf8 reads its bytes.
    void textsOfEveryLength()
    {
        for (int length = 0; length <= 140; ++length) {
            const QByteArray ascii(length, 'k');
            QList<QByteArray> texts{ascii};
            for (int at = 0; at < length; ++at)
                texts.append(QByteArray(ascii).replace(at, 1, "\xc3\xa9"));
            QByteArray list = "[";
            for (const QByteArray& text : texts)
                list += '"' + text + "\",";
            list.back() = ']';
            const auto read = json::decode<QList<QString>>(list);
            QCOMPARE(read.size(), texts.size());
            for (qsizetype i = 0; i < texts.size(); ++i)
                QCOMPARE(read.at(i), QString::fromUtf8(texts.at(i)));
        }
    }
};

QUORVANE_TEST_MAIN(SimdjsonTapeTest)
#include "tst_simdjsontape.moc"
