/*
 * Exercises the encrypted record store in throwaway folders: the tests open a vault, or try to,
 * and compare the outcome with the bytes, modes and directory entries on disk. A sample record,
 * Note, goes through JSON encoding and sealing and comes back through the same steps reversed.
 * Small helpers read raw files and turn a thrown RuleError into its sentence, so that exact
 * wording can be compared. One helper decrypts with OpenSSL directly, which keeps the layout check
 * from resting on the vault's own code. Tests share no folder, but some change the umask or a
 * resource limit of the whole process and must put it back before they check anything.
 */
#include "core/Error.h"
#include "core/Vault.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <openssl/evp.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quorvane;
using test::TempFolder;

namespace {

// Vault stores it through write and rebuilds it through read; operator== lets a loaded record be
// compared with the saved one. It has one required and one optional field.
struct Note {
    QString text;
    std::optional<Instant> due;
    static Note read(const json::Object& o) { return {o.required<QString>("text"), o.optional<Instant>("due")}; }
    void write(json::Writer& w) const
    {
        w.beginObject();
        w.field("text", text);
        w.field("due", due);
        w.endObject();
    }
    bool operator==(const Note&) const = default;
};

// Keeps only the nine permission bits, so set-id and sticky bits play no part in the comparisons.
// A failed stat gives 0, which none of the tests expect, so a missing path shows up as a mismatch.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// A file that cannot be opened and an empty one both come back as an empty array. Where absence
// matters, the tests ask QFile::exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content. The bytes are flushed and the file closed when the helper returns,
// so a vault opened afterwards sees them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives a null string when body throws nothing, and this compares equal to an empty one. Only
// RuleError and types derived from it are caught; other exceptions go on to the caller.
template <class F>
QString sentenceOf(F&& body)
{
    try {
        body();
    } catch (const RuleError& error) {
        return error.description();
    }
    return QString();
}

// Opens a sealed file from its documented layout alone, independently of Vault.
std::optional<QByteArray> openIndependently(const QByteArray& key, const QByteArray& file, const QByteArray& aad)
{
    // Layout: 12 bytes of nonce, the ciphertext, then 16 bytes of tag. A 54-byte file therefore
    // holds 54 - 28 = 26 bytes of ciphertext. The file must have at least 28 bytes, or these
    // slices fall outside the array.
    const QByteArray nonce = file.first(12), tag = file.last(16), cipher = file.sliced(12, file.size() - 28);
    // GCM output is as long as its input, so a successful decryption fills every byte that is left
    // uninitialized here.
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    // The order is fixed: key and nonce, associated data (marked by the null output pointer),
    // ciphertext, then the tag, which must be set before the final call compares it. The chain
    // stops at the first step that fails. No lengths are passed for key and nonce, so the key must
    // have 32 bytes, and the nonce the 12 that GCM takes by default.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, u(key), u(nonce)) == 1
              && EVP_DecryptUpdate(ctx, nullptr, &len, u(aad), int(aad.size())) == 1
              && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, u(cipher),
                                   int(cipher.size()))
                     == 1
              && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(tag.constData())) == 1
              && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    // Until the final call has accepted the tag, plain holds unauthenticated bytes, so they are
    // dropped on failure.
    if (!ok)
        return std::nullopt;
    return plain;
}

} // namespace

// Qt Test runs the private slots in turn. A slot ending in _data supplies the rows for the slot of
// the same name without the ending, which then runs once per row.
class VaultTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openingCreatesFolderAndKey()
    {
        TempFolder temp;
        const QString root = temp.path(QStringLiteral("a/b/QuorvaneDesktop"));
        {
            // The inner scope destroys this vault before the folder is inspected and opened again,
            // so the second opening can rely only on what is on disk.
            Vault vault(root);
            vault.save(Note{QStringLiteral("kept"), std::nullopt}, QStringLiteral("workspace"));
        }
        QCOMPARE(modeOf(root), mode_t(0700));
        const QString key = QDir(root).filePath(QStringLiteral("local.key"));
        QCOMPARE(readFile(key).size(), 32);
        QCOMPARE(modeOf(key), mode_t(0600));
        const QByteArray keyBytes = readFile(key);

        // A second opening reads the same key: the record opens, the key file is unchanged.
        Vault again(root);
        QCOMPARE(again.load<Note>(QStringLiteral("workspace")), std::optional<Note>(Note{QStringLiteral("kept"), {}}));
        QCOMPARE(readFile(key), keyBytes);
    }

    // Fixes the file format. A change to the nonce or tag size, or to the associated data, would
    // leave records already on disk unreadable.
    void sealedFileLayout()
    {
        TempFolder temp;
        Vault vault(temp.path());
        const Note note{QStringLiteral("a/b"), Instant::fromReferenceSeconds(12.5)};
        const QByteArray json = json::encode(note);
        // The encoder escapes the slash, keeps the field order of Note::write and writes the
        // instant as plain seconds. The text is 26 bytes long.
        QCOMPARE(json, QByteArray(R"({"text":"a\/b","due":12.5})"));
        vault.save(note, QStringLiteral("workspace"));
        const QString path = QDir(temp.path()).filePath(QStringLiteral("workspace.sealed"));
        const QByteArray first = readFile(path);
        // The nonce adds 12 bytes and the tag 16, so 26 bytes of JSON become a file of 54.
        QCOMPARE(first.size(), json.size() + 28);
        QCOMPARE(modeOf(path), mode_t(0600));

        const QByteArray key = readFile(QDir(temp.path()).filePath(QStringLiteral("local.key")));
        // The record name, without the .sealed ending, is the associated data. With the right key
        // and unchanged bytes, one extra character in the name is enough to make authentication
        // fail.
        QCOMPARE(openIndependently(key, first, "workspace"), std::optional<QByteArray>(json));
        QCOMPARE(openIndependently(key, first, "workspace2"), std::nullopt);

        // A fresh nonce every save: two different files, one value.
        vault.save(note, QStringLiteral("workspace"));
        const QByteArray second = readFile(path);
        // Reusing a nonce under the same key breaks both the secrecy and the authentication of
        // GCM, although the record would still load, so the value check below could not reveal it.
        QVERIFY(first.first(12) != second.first(12));
        QCOMPARE(vault.load<Note>(QStringLiteral("workspace")), std::optional<Note>(note));
        // No temporary files are left behind.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Covers two grounds for refusal: a key of the wrong length, and no key although sealed
    // records exist. Either way the folder must stay as it was, because a new key could not open
    // the old records.
    void refusedOpenings()
    {
        TempFolder temp;
        const QString root = temp.path();
        QDir().mkpath(root);
        const QString key = QDir(root).filePath(QStringLiteral("local.key"));
        // 31 and 33 lie on either side of the required 32. Size 0 shows that an empty key file
        // counts as invalid, not as missing, and so is not replaced.
        for (const int size : {0, 16, 31, 33}) {
            writeFile(key, QByteArray(size, 'k'));
            QCOMPARE(sentenceOf([&] { Vault v(root); }),
                     QStringLiteral("Invalid local key. Restore the app folder from backup."));
            QCOMPARE(readFile(key), QByteArray(size, 'k'));
        }
        QFile::remove(key);
        // The filler is no real record; a file with this ending is enough to block the creation of
        // a key.
        writeFile(QDir(root).filePath(QStringLiteral("workspace.sealed")), QByteArray(40, 's'));
        QCOMPARE(sentenceOf([&] { Vault v(root); }),
                 QStringLiteral("Local encryption key is missing. Data has not been overwritten."));
        // A key left behind here would let the next opening succeed beside records that it cannot
        // decrypt.
        QVERIFY(!QFile::exists(key));
        QCOMPARE(readFile(QDir(root).filePath(QStringLiteral("workspace.sealed"))), QByteArray(40, 's'));

        // Unrelated files do not stop a new key.
        QFile::remove(QDir(root).filePath(QStringLiteral("workspace.sealed")));
        writeFile(QDir(root).filePath(QStringLiteral("notes.txt")), "x");
        Vault fresh(root);
        QCOMPARE(readFile(key).size(), 32);
    }

    // The umask decides nothing: every folder the opening creates is the owner's alone.
    void missingParentsCreatedOwnerOnly()
    {
        TempFolder temp;
        const QString base = temp.path(QStringLiteral("existing"));
        QVERIFY(QDir().mkpath(base));
        ::chmod(QFile::encodeName(base).constData(), 0755);
        // With a umask of 0 nothing is masked off, so a folder made with ordinary default
        // permissions would come out as 0777 and fail the checks below.
        const mode_t previous = ::umask(0);
        bool opened = true;
        // The exception becomes a flag because the umask has to be restored before QVERIFY can
        // leave the test.
        try {
            Vault vault(base + QStringLiteral("/a/b/QuorvaneDesktop"));
        } catch (const Error&) {
            opened = false;
        }
        ::umask(previous);
        QVERIFY(opened);
        // Parents that already exist keep their mode. Only created folders and, as
        // modesRetightened shows, the vault's own root are set to 0700.
        QCOMPARE(modeOf(base), mode_t(0755));
        for (const char* folder : {"/a", "/a/b", "/a/b/QuorvaneDesktop"})
            QCOMPARE(modeOf(base + QLatin1String(folder)), mode_t(0700));
        QCOMPARE(modeOf(base + QStringLiteral("/a/b/QuorvaneDesktop/local.key")), mode_t(0600));
    }

    // Sizes are checked before anything is read: a huge key or sealed file is refused at once, unchanged.
    void oversizedFilesRefusedUnread()
    {
        TempFolder temp;
        const QString root = temp.path();
        QDir().mkpath(root);
        const QString key = QDir(root).filePath(QStringLiteral("local.key"));
        QFile sparseKey(key);
        // resize sets the length without writing data, so where the file system supports sparse
        // files this takes almost no space. The cast comes before the shift because 4 << 30 is
        // 4294967296, too large for a 32-bit int.
        QVERIFY(sparseKey.open(QIODevice::WriteOnly) && sparseKey.resize(qint64(4) << 30));
        sparseKey.close();
        QCOMPARE(sentenceOf([&] { Vault v(root); }),
                 QStringLiteral("Invalid local key. Restore the app folder from backup."));
        QCOMPARE(QFileInfo(key).size(), qint64(4) << 30);

        QFile::remove(key);
        Vault vault(root);
        const QString path = QDir(root).filePath(QStringLiteral("workspace.sealed"));
        // Puts a zero-filled file of the given size in the record's place and returns the sentence
        // of the CryptoError. An empty string means that it loaded, and "not written" that the
        // setup failed, so neither can pass for an expected refusal.
        const auto loadFailure = [&](qint64 size) {
            QFile sealed(path);
            if (!sealed.open(QIODevice::WriteOnly | QIODevice::Truncate) || !sealed.resize(size))
                return QStringLiteral("not written");
            sealed.close();
            try {
                vault.loadData(QStringLiteral("workspace"));
            } catch (const CryptoError& error) {
                return error.description();
            }
            return QString();
        };
        const QString tooLarge = QStringLiteral("The sealed record is too large to be opened (over 256 MiB).");
        QCOMPARE(loadFailure(Vault::maximumSealedSize + 1), tooLarge);
        // 3 GiB is 3221225472 bytes, beyond the 2147483647 of a signed 32-bit integer, so a size
        // cut down to 32 bits would show here.
        QCOMPARE(loadFailure(qint64(3) << 30), tooLarge);
        QCOMPARE(QFileInfo(path).size(), qint64(3) << 30);
        // At the limit the file is read and opened: all zeros fail authentication instead.
        QCOMPARE(loadFailure(Vault::maximumSealedSize),
                 QStringLiteral("The sealed record could not be opened: authentication failed."));

        QFile::remove(path);
        // Sealing adds 28 bytes, so this content would make a file of maximumSealedSize + 1, which
        // load would refuse. Saving must fail first and leave no file.
        QVERIFY_THROWS_EXCEPTION(
            CryptoError, vault.saveData(QByteArray(Vault::maximumSealedSize - 27, ' '), QStringLiteral("workspace")));
        QVERIFY(!QFile::exists(path));
    }

    // A random source that returns false must stop the opening before anything is written;
    // otherwise a key made of unfilled bytes could end up on disk.
    void failingRandomSourceWritesNoKey()
    {
        TempFolder temp;
        const RandomSource broken = [](unsigned char*, size_t) { return false; };
        QCOMPARE(sentenceOf([&] { Vault v(temp.path(), broken); }),
                 QStringLiteral("Unable to create local encryption key."));
        QVERIFY(!QFile::exists(QDir(temp.path()).filePath(QStringLiteral("local.key"))));
    }

    // The first vault creates the folder and key. After both are loosened, the second opening must
    // set 0755 back to 0700 and 0644 back to 0600, not just accept them.
    void modesRetightened()
    {
        TempFolder temp;
        {
            Vault v(temp.path());
        }
        const QString key = QDir(temp.path()).filePath(QStringLiteral("local.key"));
        ::chmod(QFile::encodeName(temp.path()).constData(), 0755);
        ::chmod(QFile::encodeName(key).constData(), 0644);
        Vault v(temp.path());
        QCOMPARE(modeOf(temp.path()), mode_t(0700));
        QCOMPARE(modeOf(key), mode_t(0600));
    }

    // Letters, numbers and hyphens are accepted, in any script the rows try. The name becomes part
    // of a file name, so dots and separators have to be refused.
    void recordNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("workspace") << true;
        QTest::newRow("hash") << QStringLiteral("tenant-3f2a9c") << true;
        QTest::newRow("accented") << QStringLiteral("café-Ünïcode") << true;
        QTest::newRow("non-latin") << QStringLiteral("запись-٣") << true;
        // ½ is a Unicode number but not a decimal digit, so a test for digits alone would wrongly
        // refuse it.
        QTest::newRow("vulgar fraction") << QStringLiteral("half-½") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral("work.space") << false;
        // If accepted, this name would lead out of the vault's folder.
        QTest::newRow("slash") << QStringLiteral("../workspace") << false;
        QTest::newRow("space") << QStringLiteral("work space") << false;
        QTest::newRow("underscore") << QStringLiteral("work_space") << false;
        // An accent after a letter can combine with it into one character, such as é. No such
        // character exists for a hyphen, so the mark stands alone even after normalization and is
        // refused.
        QTest::newRow("combining on hyphen") << QStringLiteral("a-\u0301") << false;
    }
    // Checks that isValidName, save, load and remove follow the same rule, so a name cannot be
    // refused by one and taken by another.
    void recordNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(Vault::isValidName(name), valid);
        TempFolder temp;
        Vault vault(temp.path());
        const QString sentence = sentenceOf([&] { vault.save(Note{}, name); });
        QCOMPARE(sentence, valid ? QString() : QStringLiteral("Invalid vault record."));
        if (!valid) {
            // A bad name is an error here too. It is not treated like a missing record, for which
            // load gives nullopt and remove does nothing.
            QCOMPARE(sentenceOf([&] { vault.load<Note>(name); }), QStringLiteral("Invalid vault record."));
            QCOMPARE(sentenceOf([&] { vault.remove(name); }), QStringLiteral("Invalid vault record."));
            QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("local.key")});
        }
    }

    // A record that fails authentication raises CryptoError and stays on disk byte for byte, so a
    // failed load destroys nothing that a backup or a closer look might need.
    void damagedFilesFailAndStay()
    {
        TempFolder temp;
        Vault vault(temp.path());
        QCOMPARE(vault.load<Note>(QStringLiteral("never")), std::nullopt);
        vault.save(Note{QStringLiteral("original"), {}}, QStringLiteral("workspace"));
        const QString path = QDir(temp.path()).filePath(QStringLiteral("workspace.sealed"));
        const QByteArray good = readFile(path);

        // These are the first and last byte of the nonce, the first byte of the ciphertext, a byte
        // in the middle of the ciphertext and the last byte of the tag, so each part of the file
        // is damaged at least once.
        for (const qsizetype at : {qsizetype(0), qsizetype(11), qsizetype(12), good.size() / 2, good.size() - 1}) {
            QByteArray bad = good;
            // Flipping one bit changes the byte whatever its value, which a fixed replacement
            // would not guarantee. Writing detaches bad from the data it shares with good, so good
            // stays intact for the next round.
            bad[at] = char(bad[at] ^ 0x01);
            writeFile(path, bad);
            QVERIFY_THROWS_EXCEPTION(CryptoError, vault.load<Note>(QStringLiteral("workspace")));
            QCOMPARE(readFile(path), bad);
        }
        // One byte less than nonce and tag together, 12 + 16 = 28, so no ciphertext could be cut
        // out of it.
        writeFile(path, good.first(27));
        QVERIFY_THROWS_EXCEPTION(CryptoError, vault.load<Note>(QStringLiteral("workspace")));
        QCOMPARE(readFile(path).size(), 27);

        // A file copied under another record's name fails authentication.
        QFile::copy(QDir(temp.path()).filePath(QStringLiteral("workspace.sealed")),
                    QDir(temp.path()).filePath(QStringLiteral("other.sealed")));
        writeFile(path, good);
        // QFile::copy does not overwrite, so the earlier copy has to go before the intact record
        // can take its place.
        QFile::remove(QDir(temp.path()).filePath(QStringLiteral("other.sealed")));
        QFile::copy(path, QDir(temp.path()).filePath(QStringLiteral("other.sealed")));
        QVERIFY_THROWS_EXCEPTION(CryptoError, vault.load<Note>(QStringLiteral("other")));
        // The same bytes still open under their own name, so the failure above comes from the name
        // alone.
        QCOMPARE(vault.load<Note>(QStringLiteral("workspace"))->text, QStringLiteral("original"));
    }

    // The list is sealed correctly and passes authentication; only the JSON step fails. The
    // separate exception type lets a caller tell a record of another shape from a damaged one.
    void wrongShapeIsADecodingError()
    {
        TempFolder temp;
        Vault vault(temp.path());
        vault.save(QList<qint64>{1, 2}, QStringLiteral("workspace"));
        QVERIFY_THROWS_EXCEPTION(json::DecodeError, vault.load<Note>(QStringLiteral("workspace")));
    }

    void failedSaveLeavesOldRecordWhole()
    {
        TempFolder temp;
        Vault vault(temp.path());
        vault.save(Note{QStringLiteral("old"), {}}, QStringLiteral("workspace"));
        const QByteArray before = readFile(QDir(temp.path()).filePath(QStringLiteral("workspace.sealed")));

        // Running as root, permissions cannot force a failure: a file-size limit makes the write fail.
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. When the
        // signal is ignored, the write returns an error instead, and the vault can report it.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = saved;
        // The sealed note takes more than 4096 + 28 = 4124 bytes, far over 64. Only the soft limit
        // is lowered, so it can be raised again without privileges.
        tight.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        bool failed = false;
        // The failure is kept as a flag so that the limit and the signal handler are restored
        // before a check can leave the test. Otherwise later tests would run under the tight
        // limit.
        try {
            vault.save(Note{QString(4096, u'x'), {}}, QStringLiteral("workspace"));
        } catch (const FileError&) {
            failed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Restored after the limit, so the default action is not active while the limit is still
        // tight.
        std::signal(SIGXFSZ, previous);

        QVERIFY(failed);
        QCOMPARE(readFile(QDir(temp.path()).filePath(QStringLiteral("workspace.sealed"))), before);
        QCOMPARE(vault.load<Note>(QStringLiteral("workspace"))->text, QStringLiteral("old"));
        // Only local.key and the old record remain, so the failed save has cleaned up its
        // temporary file.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A leftover is an ordinary file directly in the root, named with a dot, the key's or a
    // record's file name, a dot and six characters, and no longer fresh: 120 seconds is old
    // enough, 5 is not. Each row that must stay breaks one of these conditions.
    void leftoversOfInterruptedSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // file, folder or link
        QTest::addColumn<int>("age");      // seconds
        QTest::addColumn<bool>("removed");
        QTest::newRow("record's temporary") << ".workspace.sealed.aB3xYz"
                                            << "file" << 120 << true;
        QTest::newRow("key's temporary") << ".local.key.Q1w2E3"
                                         << "file" << 120 << true;
        QTest::newRow("hashed record's temporary") << ".tenant-0f3a9c.sealed.Zz9Zz9"
                                                   << "file" << 86400 << true;
        QTest::newRow("fresh: another copy may be saving") << ".workspace.sealed.aB3xYz"
                                                           << "file" << 5 << false;
        QTest::newRow("five characters after the name") << ".workspace.sealed.aB3xY"
                                                        << "file" << 120 << false;
        QTest::newRow("another file's temporary") << ".notes.txt.aB3xYz"
                                                  << "file" << 120 << false;
        // The underscore makes work_space an invalid record name, so the vault cannot have written
        // this file.
        QTest::newRow("not a record name") << ".work_space.sealed.aB3xYz"
                                           << "file" << 120 << false;
        QTest::newRow("no leading dot") << "workspace.sealed.aB3xYz"
                                        << "file" << 120 << false;
        QTest::newRow("folder") << ".workspace.sealed.aB3xYz"
                                << "folder" << 120 << false;
        QTest::newRow("symbolic link") << ".workspace.sealed.aB3xYz"
                                       << "link" << 120 << false;
        QTest::newRow("in a subfolder") << "sub/.workspace.sealed.aB3xYz"
                                        << "file" << 120 << false;
    }

    // A save killed before its rename leaves its temporary file behind; the next opening removes the
    // writer's own leftovers and touches nothing else.
    void leftoversOfInterruptedSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(int, age);
        QFETCH(bool, removed);
        TempFolder temp;
        const QDir root(temp.path());
        // The vault is destroyed at the end of this statement and leaves a folder with a key and
        // one real record.
        Vault(root.path()).save(Note{QStringLiteral("kept"), std::nullopt}, QStringLiteral("workspace"));
        const QStringList whole = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const QString path = root.filePath(name);
        // Creates the parent for the subfolder row. In the other rows the parent is the root, and
        // mkpath also succeeds for an existing folder.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (kind == u"folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == u"link")
            QVERIFY(QFile::link(root.filePath(QStringLiteral("workspace.sealed")), path));
        else
            writeFile(path, "half a record");
        const qint64 then = QDateTime::currentSecsSinceEpoch() - age;
        const timespec times[2] = {{then, 0}, {then, 0}};
        // Sets both times back by age seconds. AT_SYMLINK_NOFOLLOW ages the link itself; without
        // it the real record would be aged and the link would stay fresh, so the link row would
        // pass because of its age and not its type.
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);

        Vault vault(root.path());
        // exists follows a link to its target, so isSymLink is asked as well to catch a link whose
        // target is gone.
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        QCOMPARE(vault.load<Note>(QStringLiteral("workspace"))->text, QStringLiteral("kept"));
        // System also lists broken links and special files, so a stray entry of that kind cannot
        // go unseen.
        QStringList left = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        // The listing shows only the top level, so for the subfolder row the entry to take out is
        // "sub", the part before the first slash.
        if (!removed)
            left.removeOne(name.section(u'/', 0, 0));
        QCOMPARE(left, whole);
    }

    // Removing a record that was never saved raises nothing, so callers need not check first.
    // After a removal, load gives nullopt just as it does for a record that never existed.
    void removeIsQuietForMissingRecords()
    {
        TempFolder temp;
        Vault vault(temp.path());
        vault.remove(QStringLiteral("never-saved"));
        vault.save(Note{}, QStringLiteral("gone"));
        vault.remove(QStringLiteral("gone"));
        QCOMPARE(vault.load<Note>(QStringLiteral("gone")), std::nullopt);
    }
};

QUORVANE_TEST_MAIN(VaultTest)
#include "tst_vault.moc"
