#include "host/config/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

ProgramFolder::ProgramFolder(QString root) { setRoot(root); }

void ProgramFolder::setRoot(const QString &root)
{
    m_root = root.isEmpty() ? QString() : QDir(root).absolutePath();
}

bool ProgramFolder::isBareName(const QString &name)
{
    const QString t = name.trimmed();
    if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String(".."))
        return false;
    if (t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\')) || t.contains(QLatin1Char(':')))
        return false;
    if (t.contains(QLatin1String("..")))
        return false;
    return true;
}

QString ProgramFolder::resolve(const QString &base, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = base;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString exact = cur + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            cur = exact;
            continue;
        }
        QDir d(cur);
        QString found;
        if (d.exists()) {
            const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        if (found.isEmpty()) {
            QStringList rest = parts.mid(i);
            return cur + QLatin1Char('/') + rest.join(QLatin1Char('/'));
        }
        cur += QLatin1Char('/') + found;
    }
    return cur;
}

QString ProgramFolder::path(const QString &relative) const
{
    return resolve(m_root, relative);
}

QString ProgramFolder::fileIn(const QString &folder, const QString &name) const
{
    if (!isBareName(name))
        return QString();
    return path(folder + QLatin1Char('/') + name.trimmed());
}

bool ProgramFolder::exists(const QString &relative) const
{
    return QFileInfo::exists(path(relative));
}
