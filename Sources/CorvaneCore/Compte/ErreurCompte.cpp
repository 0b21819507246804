/*
 * Turns the account server's refusals and dates into typed values. A refusal code goes through an
 * exact lookup table to a case, and the exception built from a case carries a short technical
 * message. The durable test then separates refusals worth remembering from those worth retrying.
 * Dates are matched against a strict pattern first, then checked field by field, and come out in
 * UTC.
 */
#include "CorvaneCore/Compte/ErreurCompte.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const char *nomCas(ErreurCompte::Cas cas)
{
    using Cas = ErreurCompte::Cas;
    switch (cas) {
    case Cas::reponseInattendue:
        return "reponseInattendue";
    case Cas::adresseInvalide:
        return "adresseInvalide";
    case Cas::requeteInvalide:
        return "requeteInvalide";
    case Cas::tropDeDemandes:
        return "tropDeDemandes";
    case Cas::envoiIndisponible:
        return "envoiIndisponible";
    case Cas::serviceIndisponible:
        return "serviceIndisponible";
    case Cas::codeFaux:
        return "codeFaux";
    case Cas::codeExpire:
        return "codeExpire";
    case Cas::tropDEssais:
        return "tropDEssais";
    case Cas::lienInvalide:
        return "lienInvalide";
    case Cas::sessionInvalide:
        return "sessionInvalide";
    case Cas::carnetTropGrand:
        return "carnetTropGrand";
    case Cas::tropDAppareils:
        return "tropDAppareils";
    case Cas::horsLigne:
        // The last case leaves the switch to share the final return, so the function returns a
        // name whatever value it receives.
        break;
    }
    return "horsLigne";
}

// The status appears only for an unexpected response: "compte : reponseInattendue 502", but
// "compte : codeFaux".
std::string description(ErreurCompte::Cas cas, int statut)
{
    QByteArray texte = QByteArray("compte : ") + nomCas(cas);
    if (cas == ErreurCompte::Cas::reponseInattendue)
        texte += ' ' + QByteArray::number(statut);
    return texte.toStdString();
}

// Needs at least two characters, both ASCII digits; the date pattern guarantees this for the
// groups passed here. "07" gives 0 * 10 + 7 = 7.
int deuxChiffres(QStringView texte)
{
    return (texte[0].unicode() - u'0') * 10 + (texte[1].unicode() - u'0');
}

} // namespace

ErreurCompte::ErreurCompte(Cas cas, int statut)
    : std::runtime_error(description(cas, statut))
    , cas(cas)
    , statut(statut)
{}

ErreurCompte::ErreurCompte(Cas cas)
    : ErreurCompte(cas, 0)
{}

ErreurCompte ErreurCompte::reponseInattendue(int statut)
{
    return ErreurCompte(Cas::reponseInattendue, statut);
}

std::optional<ErreurCompte::Cas> ErreurCompte::parCode(QStringView code)
{
    // reponseInattendue and horsLigne have no entry: they describe a response or a network
    // failure, not a code sent by the server. An unknown code yields nothing, and the caller has
    // to choose the case.
    static const QHash<QString, Cas> table{
        {u"adresse_invalide"_s, Cas::adresseInvalide},
        {u"requete_invalide"_s, Cas::requeteInvalide},
        {u"trop_de_demandes"_s, Cas::tropDeDemandes},
        {u"envoi_indisponible"_s, Cas::envoiIndisponible},
        {u"service_indisponible"_s, Cas::serviceIndisponible},
        {u"code_faux"_s, Cas::codeFaux},
        {u"code_expire"_s, Cas::codeExpire},
        {u"trop_d_essais"_s, Cas::tropDEssais},
        {u"lien_invalide"_s, Cas::lienInvalide},
        {u"session_invalide"_s, Cas::sessionInvalide},
        {u"carnet_trop_grand"_s, Cas::carnetTropGrand},
        {u"trop_d_appareils"_s, Cas::tropDAppareils},
    };
    const auto it = table.constFind(code.toString());
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

bool ErreurCompte::estDurable() const
{
    // MoteurSynchro relies on this list to hold back automatic passes, so adding a case here also
    // delays its next automatic attempt.
    return cas == Cas::requeteInvalide || cas == Cas::carnetTropGrand || cas == Cas::tropDAppareils;
}

std::optional<QDateTime> DatesServeur::lire(QStringView texte)
{
    // Chiffres ASCII seulement : \d admettrait les chiffres des autres écritures.
    static const QRegularExpression forme(
        u"^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]+)?(Z|([+-])([0-9]{2}):?([0-9]{2}))$"_s);
    const QRegularExpressionMatch m = forme.match(texte.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const auto nombre = [&](int groupe) { return deuxChiffres(m.capturedView(groupe)); };
    const int annee = m.capturedView(1).toInt();
    const QDate jour(annee, nombre(2), nombre(3));
    const int heures = nombre(4), minutes = nombre(5), secondes = nombre(6);
    // The pattern checks only the shape, so ranges are tested here: February 30 is rejected, and
    // so is a leap second written as 23:59:60.
    if (!jour.isValid() || annee == 0 || heures > 23 || minutes > 59 || secondes > 59)
        return std::nullopt;
    int decalage = 0;
    if (m.capturedView(8) != u"Z") {
        const int h = nombre(10), mn = nombre(11);
        if (h > 23 || mn > 59)
            return std::nullopt;
        // The offset is in seconds, positive east of UTC: "-05:30" gives (5 * 60 + 30) * 60 * -1 =
        // -19800.
        decalage = (h * 60 + mn) * 60 * (m.capturedView(9) == u"-" ? -1 : 1);
    }
    // An offset such as +20:00 passes the hour test but lies outside what QTimeZone accepts; the
    // validity test below catches it.
    QDateTime instant(jour, QTime(heures, minutes, secondes), QTimeZone(decalage));
    if (!instant.isValid())
        return std::nullopt;
    instant = instant.toUTC();
    if (m.hasCaptured(7)) {
        bool lu = false;
        // The group starts with its dot, so ".25" becomes "0.25" and adds 250 ms. ".9996" rounds
        // to 1000 ms, and addMSecs carries it into the next second.
        const double fraction = (u"0"_s + m.captured(7)).toDouble(&lu);
        if (lu)
            instant = instant.addMSecs(qRound64(fraction * 1000.0));
    }
    return instant;
}

} // namespace corvane
