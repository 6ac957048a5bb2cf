#pragma once
// The client's settings: config/config.ini in its program folder, section
// [系统设置], three keys. Values are read trimmed with the default "0"; the
// port must be a decimal integer.
#include <QString>

struct ClientConfig {
    QString serverName;
    QString portText;
    int port = 0;         // 0 when portText is not a valid port
    bool portValid = false;
    QString clientName;   // trimmed

    static ClientConfig read(const QString &iniPath);
    // Writes [系统设置] "服务器名称"; false with *error set when the file
    // cannot be written.
    static bool writeServerName(const QString &iniPath, const QString &name, QString *error);
    // The message for a port that is not a whole number (quotes the value).
    QString portError() const;
};
