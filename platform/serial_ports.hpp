#pragma once
// The serial ports this system knows, and what to do about a device the user
// may not open.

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

// How a user gets the right to open `path`: join the device's group, or, when
// the device belongs to root's group, have a udev rule give it to the serial
// ports' usual group.
QString permission_remedy(const QString &path);

// The same from what is known about the device (for its tests). `usb_ids` is
// "vendor:product" in hex, or empty.
QString permission_remedy_for(const QString &path, const QString &group, bool roots_group, const QString &usb_ids);

} // namespace platform
