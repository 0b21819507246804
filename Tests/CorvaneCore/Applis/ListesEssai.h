/*
 * Builds small XML property lists as UTF-8 bytes for tests: string pairs become an escaped
 * dictionary, and a root element is wrapped in the plist header and footer, so the pieces can be
 * nested freely.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Des listes de propriétés XML d'essai, comme en contiennent les ressources d'une application.
namespace essais {

using namespace Qt::StringLiterals;

using Chaines = QMap<QString, QString>;

inline QString echapperXml(const QString &texte)
{
    return texte.toHtmlEscaped();
}

inline QByteArray dictXml(const Chaines &cles)
{
    QString xml;
    for (auto it = cles.cbegin(); it != cles.cend(); ++it)
        xml += u"<key>"_s + echapperXml(it.key()) + u"</key><string>"_s + echapperXml(it.value()) + u"</string>"_s;
    return (u"<dict>"_s + xml + u"</dict>"_s).toUtf8();
}

// The root is inserted without escaping, so it must already be well-formed XML.
inline QByteArray plistXml(const QByteArray &racine)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           racine + "</plist>\n";
}

} // namespace essais
