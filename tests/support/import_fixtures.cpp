/*
 * Builds test expectations from the legacy bank fixtures. fixture() resolves a path under the
 * source tree and expected() loads the expected JSON. expectedQuestions() turns its "tiku" rows
 * into records through textOf(), which gives each JSON value as the readers' text. question()
 * builds a small hand-made record.
 */
#include "tests/support/import_fixtures.h"
#include "tests/support/fixture.h"

#include <QFile>
#include <QJsonDocument>

namespace importfx {
QString fixture(const QString &name) { return ProgramFolderFixture::sourceDir() + QStringLiteral("/tests/fixtures/") + name; }

QJsonObject expected()
{
    QFile f(fixture(QStringLiteral("legacy-bank.expected.json")));
    // An unreadable file gives an empty object, so expectedQuestions() then returns an empty list
    // instead of failing.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString textOf(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return v.toString();
}

QList<QuestionRecord> expectedQuestions()
{
    QList<QuestionRecord> out;
    const QJsonArray rows = expected().value(QStringLiteral("tiku")).toArray();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows[i].toObject();
        QuestionRecord r;
        // Positions start at 1, so the first row gets sourceRow 1.
        r.sourceRow = i + 1;
        for (int c = 0; c < qcol::Count; ++c)
            r[c] = textOf(o.value(qcol::name(c)));
        out << r;
    }
    return out;
}

QuestionRecord question(int qs, const QString &bshj, const QString &kind, const QString &tmmc, const QString &tmfz,
                        const QString &th, int ctsx)
{
    QuestionRecord r;
    r[qcol::Qs] = QString::number(qs);
    r[qcol::Bshj] = bshj;
    r[qcol::Tmlx] = kind;
    r[qcol::Tmmc] = tmmc;
    r[qcol::Tmfz] = tmfz;
    r[qcol::Th] = th;
    // A ctsx of zero or below leaves that column null.
    if (ctsx > 0)
        r[qcol::Ctsx] = QString::number(ctsx);
    r[qcol::Tmyes] = QStringLiteral("0");
    return r;
}
} // namespace importfx
