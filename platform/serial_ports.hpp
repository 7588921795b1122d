#pragma once
// The serial ports this system knows, and whose a device is.

#include <QString>

#include <vector>

namespace platform {

struct KnownPort {
    QString path;        // what to open: a /dev/serial/by-id/ name where there is one
    QString device;      // the device node it stands for (/dev/ttyUSB0)
    QString description; // the adapter as the system describes it; may be empty
};

// The /dev/serial/by-id/ names first (they stay the same whichever socket an
// adapter is in), then every other serial port, each device once.
std::vector<KnownPort> known_serial_ports(const QString &by_id_folder = QStringLiteral("/dev/serial/by-id"));

// The group serial ports belong to on this system (Debian's: dialout).
QString serial_ports_group();

// The group a device belongs to, which a user joins to be allowed to open it.
struct DeviceGroup {
    QString name;
    bool roots = false; // root's own group: nobody should join it; a udev rule gives the device away
    QString usb_ids;    // "vendor:product" in hex for a USB adapter, or empty
    QString kernel_name; // the device's own name behind any links, as udev matches it ("ttyUSB0")
};
// Of the device itself: a link (a /dev/serial/by-id/ name) is followed.
DeviceGroup device_group(const QString &path);

} // namespace platform
