/*
 * Points file descriptor 2 at an unlinked temporary file and lets the text be read back while the
 * capture lasts. The constructor keeps a duplicate of the real stderr, and the destructor restores
 * it before passing the caught text on. If no temporary file can be made, nothing is redirected
 * and text() is empty.
 */
#include "tests/support/stderr_capture.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace test_support {

StderrCapture::StderrCapture()
{
    char name[] = "/tmp/kinewipe-stderr-XXXXXX";
    m_file = ::mkstemp(name);
    if (m_file < 0)
        return;
    ::unlink(name);
    // What was buffered before the capture still belongs to the real stderr.
    std::fflush(stderr);
    m_saved = ::dup(STDERR_FILENO);
    ::dup2(m_file, STDERR_FILENO);
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer report that ends the process must not vanish into the file.
    __sanitizer_set_report_fd(reinterpret_cast<void *>(std::intptr_t(m_saved)));
#endif
}

StderrCapture::~StderrCapture()
{
    if (m_file < 0)
        return;
    std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
    // Set back before m_saved, which reports use until now, is closed.
    __sanitizer_set_report_fd(reinterpret_cast<void *>(std::intptr_t(STDERR_FILENO)));
#endif
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    const QByteArray caught = text().toLocal8Bit();
    if (!caught.isEmpty()) {
        std::fwrite(caught.constData(), 1, size_t(caught.size()), stderr);
        std::fflush(stderr);
    }
    ::close(m_file);
}

QString StderrCapture::text() const
{
    if (m_file < 0)
        return {};
    std::fflush(stderr);
    QByteArray all;
    char buffer[4096];
    for (off_t at = 0;;) {
        // Descriptor 2 shares its file offset with m_file; pread() leaves that offset alone, so
        // later output still lands at the end.
        const ssize_t n = ::pread(m_file, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        all.append(buffer, n);
        at += n;
    }
    return QString::fromLocal8Bit(all);
}

QStringList StderrCapture::lines(const QString &needle) const
{
    QStringList found;
    for (const QString &line : text().split(QLatin1Char('\n')))
        if (line.contains(needle))
            found << line;
    return found;
}

} // namespace test_support
