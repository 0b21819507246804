/*
 * Subscribes to logind signals on the given bus and turns them into AvisSysteme values for one
 * callback. The session's object path is built locally from its identifier, without asking logind
 * for it.
 */
#include "Plateforme/Linux/AvisLogind.h"

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

const QString service = u"org.freedesktop.login1"_s;

} // namespace

AvisLogind::AvisLogind(QDBusConnection bus, const std::optional<QString> &session,
                       std::function<void(AvisSysteme)> annoncer, QObject *parent)
    : QObject(parent)
    , annoncer_(std::move(annoncer))
{
    // SLOT matches by text at run time, so renaming a slot still compiles but breaks the
    // connection.
    bus.connect(service, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                SLOT(surPreparationVeille(bool)));
    if (session && !session->isEmpty())
        bus.connect(service, cheminSession(*session), u"org.freedesktop.login1.Session"_s, u"Lock"_s, this,
                    SLOT(surVerrouillage()));
}

QString AvisLogind::cheminSession(QStringView session)
{
    QString chemin = u"/org/freedesktop/login1/session/"_s;
    // An object path may not end with a slash, hence the lone underscore.
    if (session.isEmpty())
        return chemin + u'_';
    // Session "42" gives "_342": the leading 4 becomes its code 34 in hexadecimal, the 2 stays.
    // Session "c1" is unchanged.
    for (qsizetype i = 0; i < session.size(); ++i) {
        const char16_t c = session.at(i).unicode();
        const bool lettre = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool chiffre = c >= u'0' && c <= u'9';
        if (lettre || (chiffre && i > 0)) {
            chemin += QChar(c);
        } else {
            // Les octets UTF-8 du caractère, chacun échappé.
            for (const char octet : QString(QChar(c)).toUtf8())
                chemin += u'_' + QString::number(static_cast<uchar>(octet), 16).rightJustified(2, u'0');
        }
    }
    return chemin;
}

void AvisLogind::surPreparationVeille(bool avant)
{
    // Vrai juste avant la veille, faux au réveil.
    if (!avant)
        annoncer_(AvisSysteme::reveil);
}

void AvisLogind::surVerrouillage()
{
    annoncer_(AvisSysteme::sessionInactive);
}

} // namespace plateforme
