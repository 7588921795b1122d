/*
 * Lists serial ports for a user to choose from and finds out which group owns a device.
 * known_serial_ports joins the links in the by-id folder with the ports Qt reports, matching them
 * by device node. device_group starts from the usual serial group and replaces it with the real
 * owner when the device can be examined.
 */
#include "platform/serial_ports.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#endif

namespace platform {
namespace {

// Debian gives serial ports to this group, and udev rules for adapters do too.
const QString kSerialGroup = QStringLiteral("dialout");

QString describe(const QSerialPortInfo &info)
{
    QStringList parts;
    if (!info.description().isEmpty())
        parts << info.description();
    // The maker is left out when the description already contains its name.
    if (!info.manufacturer().isEmpty() && !info.description().contains(info.manufacturer()))
        parts << info.manufacturer();
    return parts.join(QStringLiteral(", "));
}

QString usb_ids(const QSerialPortInfo &info)
{
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier())
        return {};
    // Each number is padded to four hex digits: 0x12 and 0xab give "0012:00ab".
    return QStringLiteral("%1:%2")
        .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
        .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
}

} // namespace

std::vector<KnownPort> known_serial_ports(const QString &by_id_folder)
{
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    const auto info_of = [&infos](const QString &device) -> const QSerialPortInfo * {
        for (const QSerialPortInfo &info : infos)
            if (info.systemLocation() == device)
                return &info;
        return nullptr;
    };

    std::vector<KnownPort> ports;
    const QDir by_id(by_id_folder);
    // Links to device nodes count as system entries, hence QDir::System. A folder that does not
    // exist gives an empty list, and the ports then come from Qt alone.
    for (const QFileInfo &link : by_id.entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
        const QString device = link.canonicalFilePath();
        if (device.isEmpty())
            continue; // a link left behind by an adapter that is gone
        const QSerialPortInfo *info = info_of(device);
        ports.push_back({link.absoluteFilePath(), device, info ? describe(*info) : QString()});
    }
    for (const QSerialPortInfo &info : infos) {
        const QString device = info.systemLocation();
        // Compared by device node, not by path, because a port listed through its link has a
        // different path.
        const bool named = std::any_of(ports.begin(), ports.end(), [&](const KnownPort &p) { return p.device == device; });
        if (!named)
            ports.push_back({device, device, describe(info)});
    }
    return ports;
}

QString serial_ports_group() { return kSerialGroup; }

DeviceGroup device_group(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty when nothing exists there; the path as given then still supplies
    // a kernel name.
    const QString device = resolved.isEmpty() ? path : resolved;
    DeviceGroup group {.name = kSerialGroup, .roots = false, .usb_ids = {}, .kernel_name = QFileInfo(device).fileName()};
    // Qt knows an adapter by its device, not by the links to it.
    const QSerialPortInfo info(device);
    if (!info.isNull())
        group.usb_ids = usb_ids(info);
#ifdef Q_OS_UNIX
    struct stat st {};
    // stat() follows links, so the group is that of the device itself. If it fails, the defaults
    // stay: the usual serial group, not marked as root's.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        const struct passwd *root = ::getpwuid(0);
        const gid_t roots_gid = root ? root->pw_gid : 0;
        const struct group *g = ::getgrgid(st.st_gid);
        // A group id without an entry in the group database is shown as its number.
        group.name = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
        group.roots = st.st_gid == roots_gid;
    }
#endif
    return group;
}

} // namespace platform
