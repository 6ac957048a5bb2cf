#pragma once
// What the web server serves over plain HTTP: a table of paths, each a file
// of the page resource (":/web/...") or a generated body, and the token kind
// it needs ("" = none: the scripts and style sheets hold no show data). A
// missing or wrong token gets a plain page that says to scan the code on the
// stage; only the files in the table are served, nothing of a request
// reaches the disk. Every reply carries the same safety headers.
//
// Adding a page: routes.page({"/remote", "/remote.html"}, ":/web/remote.html", "remote")
// plus the file in web.qrc; its token kind must be known to the server
// (WebServer::addTokenKind).
#include <QByteArray>
#include <QHttpServerResponder>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QHttpServerRequest;

class WebRoutes {
public:
    using Body = std::function<QByteArray()>;
    struct Route {
        QStringList paths;
        QString resource; // served file (empty: body)
        QByteArray type;
        QString tokenKind; // "" = open
        Body body;
    };

    // A page of the resource, HTML.
    void page(const QStringList &paths, const QString &resource, const QString &tokenKind);
    // A script or style sheet of the resource (type from its suffix), open.
    void file(const QString &path, const QString &resource);
    // A generated body (read on the web thread at each request).
    void json(const QString &path, const QString &tokenKind, Body body);

    const Route *find(const QString &path) const;

    // Answers a GET for route with the token presented; tokenOk says whether
    // it matches the route's kind.
    static void serve(QHttpServerResponder &r, const Route &route, bool tokenOk);
    static void reply(QHttpServerResponder &r, QHttpServerResponder::StatusCode status, const QByteArray &type,
                      const QByteArray &body);
    static void refuse(QHttpServerResponder &r);
    static void notFound(QHttpServerResponder &r);
    static void methodNotAllowed(QHttpServerResponder &r);

private:
    QList<Route> m_routes;
};
