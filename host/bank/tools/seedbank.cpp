// Build step: creates the demo program folder's bank from a script of
// statements, once (an existing bank is left as it is).
#include "host/bank/bank.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: qd_seedbank DB SCRIPT\n");
        return 2;
    }
    const QString dbPath = QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(dbPath))
        return 0;
    QFile f(QString::fromLocal8Bit(argv[2]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    Bank bank;
    if (!bank.open(dbPath) || !bank.runScript(QString::fromUtf8(f.readAll()))) {
        std::fprintf(stderr, "%s\n", qPrintable(bank.lastError()));
        bank.close();
        QFile::remove(dbPath);
        return 1;
    }
    return 0;
}
