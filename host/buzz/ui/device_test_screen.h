#pragma once
// Tfrm_debug "设备调试": the crew checks every station's buzzer before the
// show. Twelve lamps (red: not seen, lime: pressed) light on a network test
// press ("ceshi", while the test runs) or on a report of the wired box
// (whatever the test). Space starts and stops the test, Shift+V shows the
// frame log, "刷新基础分值" sends the base score to every client, Esc and
// "退 出" close. The wired box is read on its own serial link (19200 baud)
// while the screen shows, when [系统设置] "串口设备" names a device; the
// line's state is shown at the bottom. On the right, the list of who holds
// each station (the station registry: link, address, since when, online);
// the operator selects one and frees it with "释放站点" or Delete, and the
// transport that held it drops its connection.
//
// The station check ("设备检测", StationCheck) covers every source on one
// table over the lamps: per station the team, the link (a phone's round trip
// and budget), whether a press was seen while the test runs (a buzzpad's
// "ceshi" or "ANSWER", a phone's press, a wired port) and the state;
// "检测表" / "指示灯" switches between the table and the lamps, "保存检测报告"
// writes the table to 抢答记录/设备检测_YYYYMMDD_HHMM.csv.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/device_test.h"
#include "host/buzz/station_check.h"
#include "host/buzz/serial_link.h"
#include "host/kit/show_screen.h"

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// A round lamp of the device test screen.
class StationLamp : public QWidget {
    Q_OBJECT
public:
    explicit StationLamp(QWidget *parent = nullptr);
    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_lit = false;
};

class DeviceTestScreen : public ShowScreen, public DeviceTestSink {
    Q_OBJECT
public:
    explicit DeviceTestScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~DeviceTestScreen() override;

    bool onShow() override;
    void onClose() override;

    // DeviceTestSink: a network test press of station 1..12.
    void testPress(int station) override;

    DeviceTest rules;
    SerialLink *link = nullptr;

    std::array<StationLamp *, 12> qd{};        // qd_1..qd_12
    std::array<QLabel *, 12> lab_qd{};         // station of port N on lamp N
    std::array<QLabel *, 12> RxLabel{};        // "端口N"
    StationLamp *Shape_qdcs = nullptr;         // test indicator
    QPushButton *Button3 = nullptr;            // 扫描开始
    QPushButton *Button4 = nullptr;            // 扫描停止
    QLineEdit *ed_jcfz = nullptr;              // base score
    QPushButton *Button19 = nullptr;           // 刷新基础分值
    QPushButton *Button18 = nullptr;           // 退 出
    QPlainTextEdit *memo_qdjg = nullptr;       // frame log (Shift+V)
    QLabel *lab_serial = nullptr;              // state of the wired box's line
    QListWidget *lst_zdzy = nullptr;           // who holds each station
    QPushButton *but_shifang = nullptr;        // 释放站点
    QWidget *Panel_jc = nullptr;               // the station check's table
    QTableWidget *tbl_jc = nullptr;
    QLabel *lab_jc = nullptr;                  // summary / where the report went
    QPushButton *but_jcbg = nullptr;           // 保存检测报告
    QPushButton *but_jc = nullptr;             // 检测表 / 指示灯
    // Hidden score-board test row.
    QPushButton *Button5 = nullptr;            // 记分屏调试
    std::array<QLineEdit *, 12> scoreEdits{};  // Edit1..Edit12 (named Edit1.. in the row)
    std::array<QPushButton *, 12> scoreButtons{}; // Button6..Button17 发送分数

    void startTest();
    void stopTest();
    void sendBaseScore();
    void sendBoardScore(int station);
    void handleFrame(const buzzer::MatchedFrame &frame);
    // Frees the station selected in the holder list (nothing when free).
    void freeSelectedStation();
    // The station check as it stands, and its report (false: not written,
    // the reason in the summary line and a message).
    QList<StationCheckRow> checkRows() const;
    bool saveCheckReport();
    void setCheckShown(bool shown);

signals:
    void frameHandled(const QString &hex);

protected:
    bool handleKey(QKeyEvent *e) override;

private:
    QStringList portMap() const;
    void render();
    void showLinkState();
    void showHolders();
    void showCheck();
    void takeIdlePresses();
    int m_teamCount = 0;
    bool m_shown = false;
};
