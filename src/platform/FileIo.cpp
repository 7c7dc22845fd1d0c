#include "platform/FileIo.h"

#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

void ReportFileError(const QString& path, const char* action, const QString& detail)
{
    AfxMessageBox(QStringLiteral("%1 の%2中にエラーが発生しました。\n%3")
                      .arg(QDir::toNativeSeparators(path), QString::fromUtf8(action), detail),
                  MB_OK | MB_ICONSTOP);
}

// A target that the user marked read-only is never replaced, even where the folder allows it.
bool IsReadOnlyTarget(const QFileInfo& info)
{
    return info.exists() && (info.isDir() || !info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

} // namespace

struct CFileReader::Impl {
    QFile file;
};

CFileReader::CFileReader() : m_impl(new Impl) {}

CFileReader::~CFileReader()
{
    delete m_impl;
}

bool CFileReader::Open(const QString& path)
{
    m_impl->file.setFileName(path);
    return m_impl->file.open(QIODevice::ReadOnly);
}

std::uint64_t CFileReader::GetLength() const
{
    return static_cast<std::uint64_t>(m_impl->file.size());
}

bool CFileReader::ReadAll(std::vector<std::uint8_t>& bytes)
{
    QFile& file = m_impl->file;
    const qint64 size = file.size();
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(size));
    // Through a small block rather than into a resized buffer: resizing would first fill the
    // whole file's length with zeros, a pass as long as the read itself for a long note.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<qint64>(size, 1 << 20)));
    while (static_cast<qint64>(bytes.size()) < size) {
        const qint64 wanted = std::min<qint64>(static_cast<qint64>(block.size()), size - static_cast<qint64>(bytes.size()));
        const qint64 n = file.read(reinterpret_cast<char*>(block.data()), wanted);
        if (n <= 0) {
            const QString detail = n < 0 ? file.errorString() : QStringLiteral("ファイルが途中で終わっています。");
            bytes.clear();
            ReportFileError(file.fileName(), "読み込み", detail);
            return false;
        }
        bytes.insert(bytes.end(), block.data(), block.data() + n);
    }
    return true;
}

void CFileReader::Close()
{
    m_impl->file.close();
}

SaveResult SaveFileAtomically(const QString& path, std::span<const std::uint8_t> bytes)
{
    if (IsReadOnlyTarget(QFileInfo(path)))
        return SaveResult::CannotOpen;

    // Unbuffered, so that a short write shows at once: the toolkit's commit does not report a
    // buffer that failed to reach the disk, and would put a cut file in place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return SaveResult::CannotOpen;
    const char* data = reinterpret_cast<const char*>(bytes.data());
    qint64 remaining = static_cast<qint64>(bytes.size());
    while (remaining > 0) {
        const qint64 written = file.write(data, remaining);
        if (written <= 0) {
            const QString detail = file.errorString();
            file.cancelWriting();
            ReportFileError(path, "書き込み", detail);
            return SaveResult::Failed;
        }
        data += written;
        remaining -= written;
    }
    // A disk that fills up late (delayed allocation, network folders) reports it here.
    if (::fsync(file.handle()) != 0) {
        const QString detail = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        ReportFileError(path, "書き込み", detail);
        return SaveResult::Failed;
    }
    if (!file.commit()) {
        ReportFileError(path, "書き込み", file.errorString());
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}
