#include "platform/config.hpp"

#include <QStandardPaths>

namespace platform {

QString config_file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kinewipe/kinewipe.conf");
}

} // namespace platform
