/*
 * Loads the live page's script, style and icon from the Qt resources under ":/live/". Each is
 * paired with the request path it is served at and its content type.
 */
#include "livepagefiles.h"

#include <QFile>

namespace {

QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/live/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the live page's %s is not in the program", qPrintable(name));
    return file.readAll();
}

} // namespace

QList<LivePageFile> LivePageFile::all()
{
    return {{"/live.js", "text/javascript; charset=utf-8", resource(QStringLiteral("live.js"))},
            {"/live.css", "text/css; charset=utf-8", resource(QStringLiteral("live.css"))},
            // The program's icon, at the address browsers ask for by themselves.
            {"/favicon.ico", "image/svg+xml", resource(QStringLiteral("quendrel.svg"))}};
}
