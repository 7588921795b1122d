#pragma once
// The port on a serial device of this computer, over QSerialPort: a path
// (/dev/ttyUSB0, a link to one), a bare name in /dev (ttyUSB0), or a COM
// name (COM1 is the first serial port, /dev/ttyS0 on Linux).

#include "platform/port.hpp"

#include <memory>

namespace platform {

// The device a port name stands for, as the open sees it.
QString system_location(const QString &name);

// Opens the device; null, with `failure` saying why, when it cannot be used.
std::unique_ptr<Port> open_serial_device(const QString &name, const PortOptions &options, PortFailure &failure);

} // namespace platform
