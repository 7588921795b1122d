#pragma once
// A device the test process may not open, as an ordinary user meets a serial
// port of another group. Run as root, the device goes to root:root 0600 and
// the process's file-system identity becomes nobody's (root would open
// anything); otherwise the device loses every permission bit. With
// `readable`, it may still be read (0644, 0444), but not written. Undone on
// destruction.

#include <QString>

#include <sys/types.h>

namespace test_support {

class ForbiddenDevice {
public:
    explicit ForbiddenDevice(const QString &path, bool readable = false);
    ~ForbiddenDevice();
    ForbiddenDevice(const ForbiddenDevice &) = delete;
    ForbiddenDevice &operator=(const ForbiddenDevice &) = delete;

    bool ok() const { return m_ok; }
    // Whether the device now belongs to root's group.
    bool rootsGroup() const { return m_rootsGroup; }

private:
    QString m_path;
    mode_t m_mode = 0;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_asRoot = false;
    bool m_ok = false;
    bool m_rootsGroup = false;
};

} // namespace test_support
