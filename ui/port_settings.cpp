#include "ui/port_settings.hpp"

#include <QSettings>
#include <QStandardPaths>

namespace ui {
namespace {

const QString kPortKey = QStringLiteral("serial/port");

} // namespace

QString settings_file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kinewipe/kinewipe.conf");
}

QString remembered_port()
{
    return QSettings(settings_file(), QSettings::IniFormat).value(kPortKey).toString();
}

void remember_port(const QString &port)
{
    QSettings settings(settings_file(), QSettings::IniFormat);
    settings.setValue(kPortKey, port);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("kinewipe: cannot write %s", qPrintable(settings_file()));
}

} // namespace ui
