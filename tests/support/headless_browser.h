/*
 * Drives a headless chromium for tests of the host's pages. Browser starts it on a temporary
 * profile, reads the DevTools address from stderr and opens its tools connection. Tab asks that
 * connection to create a page, opens the page's own DevTools socket and sets phone metrics with
 * touch. Every helper is a DevTools call that waits for its reply while running the event loop.
 * Page queries are JavaScript run through Runtime.evaluate, with selectors quoted by jsString.
 */
#pragma once
// Debian's headless chromium driven over its DevTools protocol, for tests of
// the host's pages in a real browser: the browser on a throw-away profile, a
// DevTools connection, and tabs sized like phones with touch. Calls wait for
// their reply while the event loop runs, so the host's servers keep serving.
#include "tests/support/fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <QtTest>

namespace browser {
// The fixed path of the chromium executable.
inline const QString kChromium = QStringLiteral("/usr/bin/chromium");

// One DevTools connection (to the browser or to one page): calls wait for
// their reply while the event loop runs, so the host's server keeps serving.
class DevTools : public QObject {
public:
    // Waits at most ten seconds for the socket to connect, and reports whether it did.
    bool open(const QUrl &url)
    {
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(&m_ws, &QWebSocket::connected, &loop, &QEventLoop::quit);
        // Messages without an id, such as protocol events, are dropped. Replies are kept by id
        // until call() takes them.
        connect(&m_ws, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
            if (m.contains(QLatin1String("id")))
                m_replies.insert(m.value(QLatin1String("id")).toInt(), m);
        });
        m_ws.open(url);
        loop.exec();
        return m_ws.state() == QAbstractSocket::ConnectedState;
    }
    // The result object of a call; error holds the protocol's error text.
    QJsonObject call(const QString &method, const QJsonObject &params = {}, QString *error = nullptr)
    {
        // Ids count up from 1 per connection, so each reply matches one call.
        const int id = m_next++;
        m_ws.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}}).toJson(QJsonDocument::Compact)));
        QElapsedTimer t;
        t.start();
        // Gives up after 15 seconds or when the socket drops, and then leaves the reply empty.
        while (!m_replies.contains(id) && t.elapsed() < 15000 && m_ws.state() == QAbstractSocket::ConnectedState)
            QTest::qWait(5);
        const QJsonObject reply = m_replies.take(id);
        // On success the error text is empty. With no reply at all it becomes "no reply to
        // <method>".
        if (error)
            *error = reply.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
        if (reply.isEmpty() && error)
            *error = QStringLiteral("no reply to ") + method;
        // A missing reply or an error yields an empty object.
        return reply.value(QLatin1String("result")).toObject();
    }

private:
    QWebSocket m_ws;
    int m_next = 1;
    QHash<int, QJsonObject> m_replies;
};

// One browser tab, sized like a phone, with touch.
class Tab {
public:
    // Opens a blank page, inside the given browser context if one is named. It then connects to
    // that page's own DevTools endpoint on the browser's port.
    bool open(quint16 devtoolsPort, DevTools &browser, const QString &context = {})
    {
        QJsonObject params{{"url", "about:blank"}};
        if (!context.isEmpty())
            params.insert(QStringLiteral("browserContextId"), context);
        const QString id = browser.call(QStringLiteral("Target.createTarget"), params).value(QLatin1String("targetId")).toString();
        if (id.isEmpty() || !m_tools.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/devtools/page/%2").arg(devtoolsPort).arg(id))))
            return false;
        m_tools.call(QStringLiteral("Page.enable"));
        m_tools.call(QStringLiteral("Runtime.enable"));
        // 360 by 740 CSS pixels at scale 2, marked as mobile, with up to five touch points.
        m_tools.call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                     {{"width", 360}, {"height", 740}, {"deviceScaleFactor", 2}, {"mobile", true}});
        m_tools.call(QStringLiteral("Emulation.setTouchEmulationEnabled"), {{"enabled", true}, {"maxTouchPoints", 5}});
        return true;
    }
    void go(const QString &url) { m_tools.call(QStringLiteral("Page.navigate"), {{"url", url}}); }
    void reload() { m_tools.call(QStringLiteral("Page.reload"), {{"ignoreCache", true}}); }
    void front() { m_tools.call(QStringLiteral("Page.bringToFront")); }
    // A phone of w x h CSS pixels (upright).
    void phone(int w, int h)
    {
        m_tools.call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                     {{"width", w}, {"height", h}, {"deviceScaleFactor", 2}, {"mobile", true}});
    }
    // Unlike phone(), this sets desktop metrics: scale 1 and not mobile.
    void size(int w, int h)
    {
        m_tools.call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                     {{"width", w}, {"height", h}, {"deviceScaleFactor", 1}, {"mobile", false}});
    }
    QJsonValue eval(const QString &expression)
    {
        // returnByValue makes the page send the value itself as JSON. A missing result gives an
        // undefined QJsonValue.
        return m_tools.call(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}})
            .value(QLatin1String("result"))
            .toObject()
            .value(QLatin1String("value"));
    }
    QString text(const QString &selector)
    {
        // When no element matches, the page returns null, which becomes an empty QString.
        return eval(QStringLiteral("(function(){var e=document.querySelector(%1);return e?e.textContent:null;})()")
                        .arg(jsString(selector)))
            .toString();
    }
    bool visible(const QString &selector)
    {
        // Counts an element as shown if it has a width or height, or any client rectangle.
        return eval(QStringLiteral("(function(){var e=document.querySelector(%1);"
                                   "return !!e && !!(e.offsetWidth||e.offsetHeight||e.getClientRects().length);})()")
                        .arg(jsString(selector)))
            .toBool();
    }
    // The centre of the element in CSS pixels (null point when it is not shown).
    QPointF centre(const QString &selector)
    {
        const QJsonObject r = eval(QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return null;"
                                                  "var r=e.getBoundingClientRect();return {x:r.left+r.width/2,y:r.top+r.height/2,w:r.width,h:r.height};})()")
                                       .arg(jsString(selector)))
                                  .toObject();
        // Zero width counts as not shown and gives the null point, which tap() treats as failure.
        if (r.isEmpty() || r.value(QLatin1String("w")).toDouble() <= 0)
            return {};
        return {r.value(QLatin1String("x")).toDouble(), r.value(QLatin1String("y")).toDouble()};
    }
    QSizeF sizeOf(const QString &selector)
    {
        const QJsonObject r = eval(QStringLiteral("(function(){var e=document.querySelector(%1);if(!e)return null;"
                                                  "var r=e.getBoundingClientRect();return {w:r.width,h:r.height};})()")
                                       .arg(jsString(selector)))
                                  .toObject();
        // A missing element gives a 0 by 0 size.
        return {r.value(QLatin1String("w")).toDouble(), r.value(QLatin1String("h")).toDouble()};
    }
    // A finger on the screen and off again at that point.
    bool tap(const QString &selector)
    {
        const QPointF p = centre(selector);
        if (p.isNull())
            return false;
        const QJsonArray points{QJsonObject{{"x", p.x()}, {"y", p.y()}}};
        QString err;
        // A touch starts at the element's centre and then ends with no remaining points, which
        // makes one tap.
        m_tools.call(QStringLiteral("Input.dispatchTouchEvent"), {{"type", "touchStart"}, {"touchPoints", points}}, &err);
        m_tools.call(QStringLiteral("Input.dispatchTouchEvent"), {{"type", "touchEnd"}, {"touchPoints", QJsonArray()}}, &err);
        return err.isEmpty();
    }
    bool key(const QString &key, const QString &code, int keyCode)
    {
        QString err;
        // One key press is a keyDown and then a keyUp with the same key, code and Windows key
        // code.
        for (const char *type : {"keyDown", "keyUp"})
            m_tools.call(QStringLiteral("Input.dispatchKeyEvent"),
                         {{"type", type}, {"key", key}, {"code", code}, {"windowsVirtualKeyCode", keyCode}}, &err);
        return err.isEmpty();
    }
    bool screenshot(const QString &file)
    {
        // The screenshot arrives as base64 PNG data. A failed call decodes to an empty array.
        const QByteArray png = QByteArray::fromBase64(
            m_tools.call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}).value(QLatin1String("data")).toString().toLatin1());
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        // Success needs data, an opened file and every byte written. Folders along the path are
        // created first.
        return !png.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(png) == png.size();
    }
    static QString jsString(const QString &s)
    {
        // Wraps the string in a one-element JSON array and strips the brackets. That leaves a
        // quoted, escaped literal, so #a"b becomes "#a\"b".
        return QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

private:
    DevTools m_tools;
};

// Headless chromium on a throw-away profile; the DevTools port it chose is
// read from its first lines on stderr.
class Browser {
public:
    // Terminates the browser, and kills it only after five seconds without exit.
    ~Browser()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(5000)) {
                m_proc.kill();
                m_proc.waitForFinished(2000);
            }
        }
    }
    bool start()
    {
        m_proc.setProgram(kChromium);
        // --remote-debugging-port=0 lets chromium pick a free port. The temporary user-data-dir
        // keeps runs apart.
        m_proc.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                             QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                             QStringLiteral("--disable-sync"), QStringLiteral("--remote-debugging-port=0"),
                             QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")});
        m_proc.start();
        if (!m_proc.waitForStarted(10000))
            return false;
        static const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://[^\\s]+)"));
        QByteArray err;
        QElapsedTimer t;
        t.start();
        // Stderr is gathered for up to 30 seconds, or until chromium exits, until the DevTools
        // line appears.
        while (t.elapsed() < 30000 && m_proc.state() == QProcess::Running) {
            m_proc.waitForReadyRead(200);
            err += m_proc.readAllStandardError();
            const auto m = listening.match(QString::fromUtf8(err));
            if (m.hasMatch()) {
                const QUrl url(m.captured(1));
                // The chosen port comes from the reported WebSocket URL. Tabs connect to their
                // pages on the same port.
                m_port = quint16(url.port());
                return tools.open(url);
            }
        }
        // The collected stderr is printed to help find why start failed.
        qWarning("chromium did not report its DevTools port: %s", err.constData());
        return false;
    }
    quint16 port() const { return m_port; }
    // A separate profile in the same browser: another phone with its own
    // local storage.
    QString newContext()
    {
        // The returned id is what Tab::open takes as its context argument. It is empty if the call
        // fails.
        return tools.call(QStringLiteral("Target.createBrowserContext")).value(QLatin1String("browserContextId")).toString();
    }
    DevTools tools;

private:
    QTemporaryDir m_profile;
    QProcess m_proc;
    quint16 m_port = 0;
};


// Screenshots go to a shots folder in the build directory.
inline QString shotPath(const QString &name) { return ProgramFolderFixture::binaryDir() + QStringLiteral("/shots/") + name; }
} // namespace browser
