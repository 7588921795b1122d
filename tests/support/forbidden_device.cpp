/*
 * Takes away access to a device for an object's lifetime. The constructor saves mode and owner
 * before changing them, and ok() stays false if a step fails.
 */
#include "tests/support/forbidden_device.hpp"

#include <QFile>

#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {
namespace {

constexpr uid_t kNobody = 65534;

} // namespace

ForbiddenDevice::ForbiddenDevice(const QString &path, bool readable) : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return;
    m_mode = info.st_mode & 07777;
    m_uid = info.st_uid;
    m_gid = info.st_gid;
    m_asRoot = ::geteuid() == 0;
    if (m_asRoot) {
        if (::chown(native.constData(), 0, 0) != 0 || ::chmod(native.constData(), readable ? 0644 : 0600) != 0)
            return;
        // Leaving uid 0 for the file-system identity also drops the rights that
        // let root past permission bits; they come back with it.
        ::setfsuid(kNobody);
        m_rootsGroup = true;
        // setfsuid() reports no errors but returns the previous identity. An invalid uid changes
        // nothing, so this call only reads back whether the switch worked.
        m_ok = int(::setfsuid(uid_t(-1))) == int(kNobody);
    } else {
        const struct passwd *root = ::getpwuid(0);
        m_rootsGroup = m_gid == (root ? root->pw_gid : 0);
        m_ok = ::chmod(native.constData(), readable ? 0444 : 0) == 0;
    }
}

ForbiddenDevice::~ForbiddenDevice()
{
    const QByteArray native = QFile::encodeName(m_path);
    // Root's identity must return first, as nobody may not change the owner or mode below.
    if (m_asRoot)
        ::setfsuid(0);
    [[maybe_unused]] const int owner = ::chown(native.constData(), m_uid, m_gid);
    ::chmod(native.constData(), m_mode);
}

} // namespace test_support
