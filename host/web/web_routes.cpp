/*
 * Holds the web server's path table and answers a request for one route. Open routes, and routes
 * with a matching token, get their generated body or resource file; the others get the refusal
 * page. Every answer, error pages included, goes through reply(), which writes the same headers.
 */
#include "host/web/web_routes.h"

#include <QFile>

namespace {

const QByteArray kNoTokenPage = QByteArrayLiteral(
    "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>抢答</title></head>"
    "<body style=\"font:24px sans-serif;text-align:center;padding-top:30vh\">"
    "<p>请扫描舞台上的二维码加入</p></body></html>");

// Picks a content type by suffix; any other suffix, .html included, is served as HTML.
QByteArray typeOf(const QString &resource)
{
    if (resource.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (resource.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    if (resource.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    if (resource.endsWith(QLatin1String(".png")))
        return "image/png";
    return "text/html; charset=utf-8";
}

} // namespace

void WebRoutes::page(const QStringList &paths, const QString &resource, const QString &tokenKind)
{
    // Pages are always typed as HTML, whatever the resource's suffix.
    m_routes << Route{paths, resource, "text/html; charset=utf-8", tokenKind, {}};
}

void WebRoutes::file(const QString &path, const QString &resource)
{
    m_routes << Route{{path}, resource, typeOf(resource), QString(), {}};
}

void WebRoutes::json(const QString &path, const QString &tokenKind, Body body)
{
    m_routes << Route{{path}, QString(), "application/json", tokenKind, std::move(body)};
}

const WebRoutes::Route *WebRoutes::find(const QString &path) const
{
    // Paths match exactly and the first route added wins, so a path added twice keeps its first
    // route.
    for (const Route &r : m_routes)
        if (r.paths.contains(path))
            return &r;
    return nullptr;
}

void WebRoutes::serve(QHttpServerResponder &r, const Route &route, bool tokenOk)
{
    // tokenOk is ignored for open routes. A token route without a matching token gets 403 with the
    // scan-the-code page.
    if (!route.tokenKind.isEmpty() && !tokenOk) {
        refuse(r);
        return;
    }
    // A generated body takes precedence over the resource and is built anew at each request. A
    // resource that cannot be opened answers 404.
    if (route.body) {
        reply(r, QHttpServerResponder::StatusCode::Ok, route.type, route.body());
        return;
    }
    QFile f(route.resource);
    if (!f.open(QIODevice::ReadOnly)) {
        notFound(r);
        return;
    }
    reply(r, QHttpServerResponder::StatusCode::Ok, route.type, f.readAll());
}

void WebRoutes::reply(QHttpServerResponder &r, QHttpServerResponder::StatusCode status, const QByteArray &type,
                      const QByteArray &body)
{
    r.writeStatusLine(status);
    r.writeHeader("Content-Type", type);
    // The length is the byte count of the exact body written below.
    r.writeHeader("Content-Length", QByteArray::number(body.size()));
    r.writeHeader("Cache-Control", "no-store");
    r.writeHeader("X-Content-Type-Options", "nosniff");
    r.writeHeader("Referrer-Policy", "no-referrer");
    r.writeHeader("Content-Security-Policy",
                  "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                  "style-src 'self' 'unsafe-inline'");
    r.writeBody(body);
}

void WebRoutes::refuse(QHttpServerResponder &r)
{
    reply(r, QHttpServerResponder::StatusCode::Forbidden, "text/html; charset=utf-8", kNoTokenPage);
}

void WebRoutes::notFound(QHttpServerResponder &r)
{
    reply(r, QHttpServerResponder::StatusCode::NotFound, "text/plain; charset=utf-8", "not found");
}

void WebRoutes::methodNotAllowed(QHttpServerResponder &r)
{
    reply(r, QHttpServerResponder::StatusCode::MethodNotAllowed, "text/plain; charset=utf-8", "method not allowed");
}
