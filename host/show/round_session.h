#pragma once
// The round in play, without widgets: what the round screen's desks share
// while a round is shown. The desks read and change it here instead of each
// other's fields or the texts of labels; every change is signalled, so the
// views that show a value (the buzz-mode digit, the countdown labels, the
// highlighted score label) follow it.
//
// Owned by the round screen; reset by its show step. Values kept from one
// round to the next are said so below.
#include <QObject>
#include <QString>
#include <array>

class RoundSession : public QObject {
    Q_OBJECT
public:
    explicit RoundSession(QObject *parent = nullptr) : QObject(parent) {}

    // The station the host selected for scoring (0 = none; may be above the
    // team count after F9 with six teams).
    int selectedStation() const { return m_selected; }
    void setSelectedStation(int station);
    // The station whose score label is highlighted (0 = none); scores go to it.
    int highlightedStation() const { return m_highlighted; }
    void setHighlightedStation(int station);

    // Kind of the question on screen ("" = none).
    const QString &questionKind() const { return m_kind; }
    void setQuestionKind(const QString &kind);

    // Question order of rounds 1, 4, 5, 10; kept from the last such round.
    bool randomOrder() const { return m_random; }
    void setRandomOrder(bool on) { m_random = on; }

    // Buzz mode as configured or chosen ("1".."4"; another text when the
    // setting holds one).
    const QString &buzzMode() const { return m_buzzMode; }
    void setBuzzMode(const QString &mode);
    bool buzzerReady() const { return m_buzzerReady; }
    void setBuzzerReady(bool on) { m_buzzerReady = on; }

    // The five answer-countdown values in kind order (choice .. multimedia),
    // as on screen; a value may be set from a text that is not a number (a
    // label showing an unconfigured length), which counts as 0.
    int countdown(int kind) const { return kind >= 0 && kind < 5 ? m_countdowns[size_t(kind)] : 0; }
    const std::array<int, 5> &countdowns() const { return m_countdowns; }
    void setCountdown(int kind, int seconds);
    void setCountdowns(const std::array<int, 5> &seconds);
    // Asks whoever runs the answer countdown to stop it (Esc, boards, question
    // loading).
    void stopCountdown() { emit countdownStopRequested(); }

    // Round 6: the chosen point value's text (the points a score step adds)
    // and its level 1..4 (0 = none).
    const QString &pointValue() const { return m_pointValue; }
    int pointLevel() const { return m_pointLevel; }
    void setPoint(const QString &value, int level);

signals:
    void selectedStationChanged(int station);
    void highlightedStationChanged(int station);
    void questionKindChanged(const QString &kind);
    void buzzModeChanged(const QString &mode);
    void countdownChanged(int kind, int seconds);
    void countdownStopRequested();
    void pointChanged(const QString &value, int level);

private:
    int m_selected = 0;
    int m_highlighted = 0;
    QString m_kind;
    bool m_random = false;
    QString m_buzzMode = QStringLiteral("1");
    bool m_buzzerReady = false;
    std::array<int, 5> m_countdowns{};
    QString m_pointValue;
    int m_pointLevel = 0;
};
