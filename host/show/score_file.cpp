/*
 * Reads and writes the score INI through IniFile, opening a new IniFile on each call so every read
 * sees the file as it is on disk. Team names and score differences are stored under station keys.
 * saveScores writes the score section and its backup in one writeSections call, and restoreBackup
 * copies the backup into the score section. Each write keeps IniFile's error in m_error on failure
 * and clears it on success.
 */
#include "host/show/score_file.h"

#include "common/ini_file.h"
#include "common/text_codec.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kTeams = QStringLiteral("参赛队伍");
// A reference to the public constant, so the section name has one definition.
const QString &kScores = ScoreFile::kScoresSection;
const QString kBackup = QStringLiteral("得分备份");
} // namespace

QString ScoreFile::teamName(int station) const
{
    // Outside 1..12 no key exists; the empty string is returned without opening the file.
    if (station < 1 || station > kStations)
        return {};
    return IniFile(m_path).read(kTeams, stationKey(station), QString()).trimmed();
}

QStringList ScoreFile::teamNames(int count) const
{
    const IniFile ini(m_path);
    QStringList out;
    for (int i = 1; i <= qBound(0, count, kStations); ++i)
        out << ini.read(kTeams, stationKey(i)).trimmed();
    return out;
}

QByteArray ScoreFile::snapshot(bool *existed) const { return IniFile(m_path).snapshot(existed); }

bool ScoreFile::restore(const QByteArray &bytes, bool existed)
{
    IniFile ini(m_path);
    if (!ini.restore(bytes, existed)) {
        m_error = ini.lastError();
        return false;
    }
    m_error.clear();
    return true;
}

bool ScoreFile::setTeamNames(const QStringList &names)
{
    QList<QPair<QString, QString>> pairs;
    // Names past the twelfth are ignored.
    for (int i = 1; i <= qMin(int(names.size()), kStations); ++i)
        pairs.append({stationKey(i), names[i - 1]});
    // The folder is created first so the very first write can succeed.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    IniFile ini(m_path);
    if (!ini.writeMany(kTeams, pairs)) {
        m_error = ini.lastError();
        return false;
    }
    m_error.clear();
    return true;
}

QString ScoreFile::storedScoreText(int station) const
{
    // An unset station reads as "0", so it starts from exactly the base score.
    return IniFile(m_path).read(kScores, stationKey(station), QStringLiteral("0"));
}

std::optional<int> ScoreFile::storedScore(int station) const { return parseIntStrict(storedScoreText(station)); }

bool ScoreFile::writeScores(const QString &section, const QList<int> &values)
{
    QList<QPair<QString, QString>> pairs;
    // Writes one section only; resetScores and restoreBackup use it.
    for (int i = 1; i <= values.size(); ++i)
        pairs.append({stationKey(i), QString::number(values[i - 1])});
    IniFile ini(m_path);
    if (!ini.writeMany(section, pairs)) {
        m_error = ini.lastError();
        return false;
    }
    m_error.clear();
    return true;
}

bool ScoreFile::saveScores(const QList<int> &differences)
{
    QList<QPair<QString, QString>> pairs;
    for (int i = 1; i <= differences.size(); ++i)
        pairs.append({stationKey(i), QString::number(differences[i - 1])});
    IniFile ini(m_path);
    if (!ini.writeSections({{kScores, pairs}, {kBackup, pairs}})) {
        // An undecodable file was already reported once; say it again only
        // when something else went wrong.
        m_error = ini.lastErrorRepeats() ? QString() : ini.lastError();
        return false;
    }
    m_error.clear();
    return true;
}

bool ScoreFile::resetScores(int teams)
{
    // No teams: nothing to write, counted as success.
    if (teams <= 0)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // qMin(teams, 12) zeros, one per station key.
    return writeScores(kScores, QList<int>(qMin(teams, kStations), 0));
}

bool ScoreFile::restoreBackup(int teams)
{
    const IniFile ini(m_path);
    QList<int> values;
    for (int i = 1; i <= qBound(0, teams, kStations); ++i)
        values << toIntOrThrow(ini.read(kBackup, stationKey(i)));
    // Reached only when teams clamps to 0; nothing is written.
    if (values.isEmpty())
        return true;
    return writeScores(kScores, values);
}
