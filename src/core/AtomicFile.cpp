/*
 * Replaces a file so that readers find either the old contents or the complete new ones. The bytes
 * go to a hidden temporary file in the same folder, are flushed to disk, and only then take over
 * the name by a rename. Failures before the rename takes effect remove the temporary file and
 * throw FileError, leaving the old file alone. atomicWriteTarget() reads the temporary naming
 * backwards, so the two functions must keep the same pattern.
 */
#include "core/AtomicFile.h"

#include "core/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

// The error number is passed in because later system calls may overwrite errno. A full disk reads
// like: Unable to write “/data/a”: No space left on device.
[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw FileError(QStringLiteral("%1 “%2”: %3.").arg(what, path, QString::fromLocal8Bit(std::strerror(error))));
}

// Closes its file descriptor on leaving the scope, unless release() has given it away; a negative
// number means there is none.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // mkstemp() replaces the six X by letters and digits.
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                        + QStringLiteral(".XXXXXX"));

    // mkstemp() writes the chosen name into temp itself, so the later unlink and rename use the
    // real name. Being in the target's folder keeps the rename within one file system, which it
    // requires.
    Descriptor fd(::mkstemp(temp.data()));
    if (fd.get() < 0)
        fail(QStringLiteral("Unable to create a file beside"), path, errno);
    const QString tempPath = QFile::decodeName(temp);
    // Releasing the descriptor first keeps its destructor from closing it a second time when
    // fail() throws.
    auto discard = [&](const QString& what, int error) {
        ::close(fd.release());
        ::unlink(temp.constData());
        fail(what, tempPath, error);
    };

    // Owner-only before a single byte is written, so the file is never readable by others.
    if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0)
        discard(QStringLiteral("Unable to set permissions of"), errno);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd.get(), data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            discard(QStringLiteral("Unable to write"), errno);
        }
        // A write may take only part: with 10 bytes left and 4 written, the next round starts 4
        // further on with 6 left. Empty input skips the loop and gives an empty file.
        data += written;
        left -= written;
    }
    // Flushed before the rename, since a crash could otherwise leave the final name on a file
    // whose data never reached the disk.
    if (::fsync(fd.get()) != 0)
        discard(QStringLiteral("Unable to write"), errno);
    if (::close(fd.release()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(QStringLiteral("Unable to write"), tempPath, error);
    }
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        fail(QStringLiteral("Unable to replace"), path, error);
    }
    // The rename is durable only once the folder entry is on disk.
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY));
    // The new file is already in place, so a failure here is not reported.
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

std::optional<QString> atomicWriteTarget(const QString& fileName)
{
    // The name .store.bin.Ab3xYz gives store.bin, while store.bin itself gives nothing. Only the
    // form of the name is tested, not whether either file exists.
    static const QRegularExpression temporary(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.(.+)\\.[A-Za-z0-9]{6}")));
    const QRegularExpressionMatch match = temporary.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace quorvane
