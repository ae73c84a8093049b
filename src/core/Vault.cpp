/*
 * Keeps each record as one encrypted file in a folder and holds the single key that seals them.
 * The constructor settles everything the other calls rely on: it prepares the folder, reads or
 * creates the key, then clears stale temporaries. A save draws a nonce, seals the bytes in memory
 * and hands them to the atomic writer; a load reads a bounded file and opens it in memory. Both
 * bind the record name into the seal and get their path from url(), which refuses bad names. A
 * record with no file is an ordinary empty result, while failures to read, open or write throw.
 */
#include "core/Vault.h"

#include "core/AtomicFile.h"
#include "core/Error.h"
#include "core/Graphemes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

const QString keyFileName = QStringLiteral("local.key");
const QString sealedSuffix = QStringLiteral(".sealed");

[[noreturn]] void failFile(const QString& what, const QString& path, int error)
{
    throw FileError(QStringLiteral("%1 “%2”: %3.").arg(what, path, QString::fromLocal8Bit(std::strerror(error))));
}

void setMode(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0)
        failFile(QStringLiteral("Unable to set permissions of"), path, errno);
}

// Creates the folder and every missing parent with mode 700, whatever the umask; existing folders
// are left as they are.
void makeFolders(const QString& path)
{
    // The path is made absolute so that the walk up through the parents ends at an existing
    // folder. With only /a present, /a/b/c gives the list /a/b, /a/b/c, outermost first, as
    // mkdir() needs.
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString at = absolute; !QFileInfo::exists(at); at = QFileInfo(at).path())
        missing.prepend(at);
    for (const QString& folder : std::as_const(missing)) {
        // mkdir() applies the umask, which may take bits from the owner too.
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
            setMode(folder, S_IRWXU);
        else if (errno != EEXIST)
            failFile(QStringLiteral("Unable to create the folder"), folder, errno);
    }
}

// The whole file when it holds at most `limit` bytes; a larger one is refused by `refuse` before its
// bytes are read, and no more than limit + 1 bytes are ever read from one that grows meanwhile.
QByteArray readAtMost(const QString& path, qint64 limit, const std::function<void()>& refuse)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Unable to read “%1”: %2.").arg(path, file.errorString()));
    // `refuse` has to throw, as both functions passed to it do; if it returned, reading would go
    // on.
    if (file.size() > limit)
        refuse();
    // The one extra byte tells a file that has grown past the limit from one that fills it
    // exactly.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Unable to read “%1”: %2.").arg(path, file.errorString()));
    if (bytes.size() > limit)
        refuse();
    return bytes;
}

[[noreturn]] void refuseKey()
{
    throw RuleError::invalid(QStringLiteral("Invalid local key. Restore the app folder from backup."));
}

[[noreturn]] void refuseSealedSize()
{
    throw CryptoError(QStringLiteral("The sealed record is too large to be opened (over 256 MiB)."));
}

// Frees the context on each way out, including the exceptions thrown halfway through a cipher run.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

[[noreturn]] void failCrypto()
{
    throw CryptoError(QStringLiteral("The sealed record could not be opened or written (AES-GCM failure)."));
}

// The pointer is borrowed from `bytes` and holds only while that array lives unchanged.
auto uchars(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

// The output is sized once, as GCM ciphertext is as long as its plain text: 100 bytes give 128,
// with the nonce at 0, the ciphertext at 12 and the tag at 112.
QByteArray seal(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain, const QByteArray& aad)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    QByteArray out(nonce.size() + plain.size() + Vault::tagSize, Qt::Uninitialized);
    auto* cipher = reinterpret_cast<unsigned char*>(out.data()) + nonce.size();
    std::memcpy(out.data(), nonce.constData(), size_t(nonce.size()));
    // The order matters: the cipher is chosen, then the nonce length, and only then are key and
    // nonce set. The associated data goes in with no output buffer before the plain text, and the
    // tag exists only after the final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, uchars(key), uchars(nonce)) != 1
        || EVP_EncryptUpdate(context.get(), nullptr, &length, uchars(aad), int(aad.size())) != 1
        || EVP_EncryptUpdate(context.get(), cipher, &length, uchars(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), cipher + length, &length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(Vault::tagSize), cipher + plain.size()) != 1)
        failCrypto();
    return out;
}

QByteArray open(const QByteArray& key, const QByteArray& sealed, const QByteArray& aad)
{
    // Exactly 28 bytes is an empty record; fewer would make the ciphertext size below negative.
    if (sealed.size() < Vault::nonceSize + Vault::tagSize)
        throw CryptoError(QStringLiteral("The sealed record is too short to be opened (wrong input size)."));
    const QByteArray nonce = sealed.first(Vault::nonceSize);
    const qsizetype cipherSize = sealed.size() - Vault::nonceSize - Vault::tagSize;
    QByteArray tag = sealed.last(Vault::tagSize);
    QByteArray plain(cipherSize, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(Vault::nonceSize), nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, uchars(key), uchars(nonce)) != 1
        || EVP_DecryptUpdate(context.get(), nullptr, &length, uchars(aad), int(aad.size())) != 1
        || EVP_DecryptUpdate(context.get(), out, &length,
                             reinterpret_cast<const unsigned char*>(sealed.constData()) + Vault::nonceSize,
                             int(cipherSize))
               != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(Vault::tagSize), tag.data()) != 1)
        failCrypto();
    // The tag is checked only here, so `plain` must not be used earlier. A different key, another
    // record's name or a changed byte all end in this failure.
    if (EVP_DecryptFinal_ex(context.get(), out + length, &length) != 1)
        throw CryptoError(QStringLiteral("The sealed record could not be opened: authentication failed."));
    return plain;
}

// A save killed between writing its temporary file and the rename leaves that file for ever, and
// with it an older version of the record. Only the atomic writer's own temporaries of the key and of
// records, directly in the folder, are removed, and only those older than a minute, so that a save
// still running in another copy of the program keeps its file.
void removeLeftovers(const QString& root)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList entries = QDir(root).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const std::optional<QString> target = atomicWriteTarget(entry.fileName());
        if (!target || entry.lastModified() >= before)
            continue;
        // For the target "notes.sealed" the name tested is "notes"; a target that is neither the
        // key nor a validly named record is left alone.
        const bool ours = *target == keyFileName
                          || (target->endsWith(sealedSuffix)
                              && Vault::isValidName(QStringView(*target).chopped(sealedSuffix.size())));
        // One that cannot be removed stays; the records are whole without it.
        if (ours)
            ::unlink(QFile::encodeName(entry.filePath()).constData());
    }
}

} // namespace

RandomSource systemRandom()
{
    // RAND_bytes() gives 1 only on success, so its other results, 0 and -1, must both read as
    // failure.
    return [](unsigned char* buffer, size_t size) { return RAND_bytes(buffer, int(size)) == 1; };
}

Vault::Vault(const QString& root, RandomSource random)
    : m_root(root)
    , m_random(std::move(random))
{
    makeFolders(root);
    // makeFolders() leaves an existing folder's mode alone, so the root is narrowed to its owner
    // here each time.
    setMode(root, S_IRWXU);

    const QString keyPath = QDir(root).filePath(keyFileName);
    if (QFileInfo::exists(keyPath)) {
        // A key file that is too long is refused while reading, a short one by the size check
        // after it.
        m_key = readAtMost(keyPath, keySize, refuseKey);
        if (m_key.size() != keySize)
            refuseKey();
    } else {
        QDir folder(root);
        // entryList() gives an empty list for an unreadable folder, which would pass for a folder
        // without records and let a new key be made.
        if (!folder.isReadable())
            failFile(QStringLiteral("Unable to list the folder"), root, EACCES);
        const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                     | QDir::NoDotAndDotDot);
        // A new key could not open records sealed with the lost one, so a single sealed file is
        // enough to stop here.
        for (const QString& entry : entries) {
            if (entry.endsWith(sealedSuffix))
                throw RuleError::invalid(
                    QStringLiteral("Local encryption key is missing. Data has not been overwritten."));
        }
        QByteArray key(keySize, Qt::Uninitialized);
        if (!m_random || !m_random(reinterpret_cast<unsigned char*>(key.data()), size_t(keySize)))
            throw RuleError::invalid(QStringLiteral("Unable to create local encryption key."));
        // The key reaches its file before the vault can seal anything with it; if the write
        // throws, no vault is constructed.
        writeFileAtomically(keyPath, key);
        m_key = key;
    }
    setMode(keyPath, S_IRUSR | S_IWUSR);
    // Comes last, so a folder whose key was refused keeps its leftovers untouched.
    removeLeftovers(root);
}

bool Vault::isValidName(QStringView name)
{
    if (name.isEmpty())
        return false;
    // Goes by user-perceived characters and tests the first code point of each, so a letter
    // followed by a combining accent passes, as does a letter outside the 16-bit range. A hyphen
    // has to stand alone.
    for (const QStringView character : graphemes::clusters(name)) {
        if (character == u"-")
            continue;
        const char32_t first = character.toUcs4().value(0);
        if (!QChar::isLetterOrNumber(first))
            return false;
    }
    return true;
}

// Saving, loading, removing and keeping a copy all take their path from here, so each refuses a
// bad name before it touches a file.
QString Vault::url(const QString& name) const
{
    if (!isValidName(name))
        throw RuleError::invalid(QStringLiteral("Invalid vault record."));
    return QDir(m_root).filePath(name + sealedSuffix);
}

void Vault::saveData(const QByteArray& json, const QString& name)
{
    // Each save draws a new nonce, even for the same record, because GCM loses its protection when
    // a nonce repeats under one key.
    QByteArray nonce(nonceSize, Qt::Uninitialized);
    if (!m_random || !m_random(reinterpret_cast<unsigned char*>(nonce.data()), size_t(nonceSize)))
        throw CryptoError(QStringLiteral("Unable to seal the record: no random bytes for its nonce."));
    // The largest record is 268435456 - 28 = 268435428 bytes, which also fits the int lengths that
    // seal() passes on.
    if (json.size() > maximumSealedSize - nonceSize - tagSize)
        throw CryptoError(QStringLiteral("Unable to seal the record: it would be larger than 256 MiB."));
    const QByteArray sealed = seal(m_key, nonce, json, name.toUtf8());
    writeFileAtomically(url(name), sealed);
}

std::optional<QByteArray> Vault::loadData(const QString& name) const
{
    const QString path = url(name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    // Nothing is returned only for a missing file; one that is too large, damaged or unreadable
    // throws, so a caller can tell the two apart.
    return open(m_key, readAtMost(path, maximumSealedSize, refuseSealedSize), name.toUtf8());
}

void Vault::remove(const QString& name)
{
    const QString path = url(name);
    // Removing a record that has no file counts as done.
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.remove())
        throw FileError(QStringLiteral("Unable to remove “%1”: %2.").arg(path, file.errorString()));
}

void Vault::keepUnreadableCopy(const QString& name)
{
    const QString path = url(name);
    const QString copy = path + QStringLiteral(".unreadable");
    if (!QFileInfo::exists(path) || QFileInfo::exists(copy))
        return;
    // Copies the sealed bytes as they are, without opening them, so it also works for a record
    // that fails authentication. One over the size limit throws and is not copied.
    writeFileAtomically(copy, readAtMost(path, maximumSealedSize, refuseSealedSize));
}

} // namespace quorvane
