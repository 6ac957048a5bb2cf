#include <QApplication>
#include <QWidget>

#ifndef BUZZPAD_STATION
#define BUZZPAD_STATION 0
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("buzzpad %1").arg(BUZZPAD_STATION));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}
