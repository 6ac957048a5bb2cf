#pragma once
// The program folder: every file the host uses is this folder followed by a
// fixed relative path. Look-ups match each path component case-insensitively,
// because operators copy folders from Windows.
#include <QString>

class ProgramFolder {
public:
    explicit ProgramFolder(QString root = {});
    const QString &root() const { return m_root; }
    void setRoot(const QString &root);

    // Absolute path of a relative path ("config/config.ini"; "\" is accepted as
    // a separator). Each existing component is matched case-insensitively; the
    // first missing component and the rest are kept as written.
    QString path(const QString &relative) const;
    // Path of a bare file name inside a relative folder; an empty string when
    // the name is not a bare name (no "/", "\", "..", drive or absolute path).
    QString fileIn(const QString &folder, const QString &name) const;
    // True when the file exists (after the case-insensitive look-up).
    bool exists(const QString &relative) const;

    static bool isBareName(const QString &name);
    // Case-insensitive resolution of a path below an existing base directory.
    static QString resolve(const QString &base, const QString &relative);

    // Fixed files of the host.
    QString configIni() const { return path(QStringLiteral("config/config.ini")); }
    QString scoresIni() const { return path(QStringLiteral("config/fenshu.ini")); }
    QString database() const { return path(QStringLiteral("database/sys_main.db")); }
    QString lotteryResult() const { return path(QStringLiteral("抽奖/抽奖结果.txt")); }
    QString lotteryList() const { return path(QStringLiteral("抽奖/抽奖名单.txt")); }

private:
    QString m_root;
};
