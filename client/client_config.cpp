/*
 * Reads and writes the client's settings through IniFile: read trims each value and checks the
 * port with parseIntStrict, and writeServerName changes only the server name.
 */
#include "client/client_config.h"
#include "common/ini_file.h"
#include "common/text_codec.h"

#include <QDir>

namespace {
const QString kSection = QStringLiteral("系统设置");
const QString kServer = QStringLiteral("服务器名称");
const QString kPort = QStringLiteral("端口号");
const QString kName = QStringLiteral("客户端名称");
} // namespace

ClientConfig ClientConfig::read(const QString &iniPath)
{
    const IniFile ini(iniPath);
    ClientConfig c;
    c.serverName = ini.read(kSection, kServer).trimmed();
    c.portText = ini.read(kSection, kPort).trimmed();
    c.clientName = ini.read(kSection, kName).trimmed();
    const auto p = parseIntStrict(c.portText);
    c.portValid = p.has_value();
    // portValid only says that the text is a whole number. A value such as 70000 or 0 leaves
    // portValid true and port 0, which ClientLink::connectNow then turns down.
    c.port = p && *p > 0 && *p <= 65535 ? *p : 0;
    return c;
}

bool ClientConfig::writeServerName(const QString &iniPath, const QString &name, QString *error)
{
    IniFile ini(iniPath);
    if (ini.write(kSection, kServer, name))
        return true;
    if (error)
        *error = ini.lastError();
    return false;
}

QString ClientConfig::portError() const { return notAnIntegerMessage(portText); }
