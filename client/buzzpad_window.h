#pragma once
// The buzzer client's window: the main screen (scores, question, answer,
// countdown, buzz button, status line, server panel) and, in the builds of a
// station, the team screen to its right. A thin view over ClientDisplay (what
// to show) and ClientLink (the connection).
#include "client/client_config.h"
#include "client/client_display.h"
#include "client/client_link.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QFrame;
class QPushButton;

class BuzzpadWindow : public QWidget {
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kConnected;    // "正常"
    static const QString kDisconnected; // "断开"

    // station: the build's station number (0, 1, 2); folder: the program folder.
    BuzzpadWindow(int station, const QString &folder, QWidget *parent = nullptr);

    // The show step: size and place, clear the display, hide the panel, read
    // the settings and connect. Runs on every show.
    void showStep();

    // How errors are reported (a message box by default; tests record them).
    void setErrorReporter(std::function<void(const QString &)> f) { m_report = std::move(f); }

    ClientLink &link() { return m_link; }
    const ClientDisplay &display() const { return m_display; }
    const ClientConfig &config() const { return m_config; }
    QString statusText() const;
    double questionPointSize() const { return m_questionPt; }

    // User actions (also reached through the widgets).
    void buzz(bool fromKey);
    void testPress();
    void fontBigger() { setQuestionPointSize(m_questionPt + 2); }
    void fontSmaller() { setQuestionPointSize(m_questionPt - 2); }
    void openServerPanel();
    void saveServer();
    void closeServerPanel();

protected:
    void keyReleaseEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void readSettings();
    void connectToHost();
    void setConnected(bool up);
    void onRecord(const NetRecord &r);
    void refresh();
    void setQuestionPointSize(double pt);
    QPixmap picture(const QString &bareName, const QString &resource) const;

    int m_station;
    QString m_folder;
    ClientConfig m_config;
    ClientDisplay m_display;
    ClientLink m_link;
    double m_questionPt;
    std::function<void(const QString &)> m_report;

    QLabel *m_image1, *m_image2, *m_image3, *m_image4;
    std::array<QLabel *, 12> m_scores{};
    QFrame *m_panelTm;
    QLabel *m_tm, *m_da, *m_djs, *m_qd;
    QLabel *m_mc, *m_zt;
    bool m_connected = false; // shown in m_zt
    QFrame *m_panel1;
    QLineEdit *m_edit1;
    QLabel *m_dwmc, *m_dwdf;
};
