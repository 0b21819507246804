/*
 * Converts the synchronisation state to and from JSON and keeps it in a file. Reading goes from
 * the file's bytes to a JSON value and then to the fields; writing takes the opposite path and
 * ends with an atomic replacement. Both directions must use the same keys. The saved device
 * identifier also tells whether the state belongs to the Mac that reads it.
 */
#include "CorvaneCore/Compte/EtatSynchro.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QJsonArray>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QStringList textes(const QJsonValue &valeur)
{
    return DecodageJSON::elements(valeur, DecodageJSON::texte);
}

} // namespace

EtatSynchro::EtatSynchro(QString compte, std::optional<QString> appareil)
    : compte(std::move(compte))
    , appareil(std::move(appareil))
{}

QJsonObject EtatSynchro::versJSON() const
{
    // These three keys are written every time, even at zero, because depuisJSON requires them. The
    // others appear only when they have a value, so an empty device list ("[]") stays distinct
    // from an unknown one (no key).
    QJsonObject objet{
        {u"compte"_s, compte}, {u"repere"_s, QJsonValue(repere)}, {u"autresAppareils"_s, QJsonValue(autresAppareils)}};
    if (derniereSynchro)
        objet.insert(u"derniereSynchro"_s, JSONEncoder::date(*derniereSynchro));
    if (empreinteDepot)
        objet.insert(u"empreinteDepot"_s, *empreinteDepot);
    if (depotLe)
        objet.insert(u"depotLe"_s, JSONEncoder::date(*depotLe));
    if (appareilsConnus)
        objet.insert(u"appareilsConnus"_s, QJsonArray::fromStringList(*appareilsConnus));
    if (appareil)
        objet.insert(u"appareil"_s, *appareil);
    if (copieFaiteLe)
        objet.insert(u"copieFaiteLe"_s, JSONEncoder::date(*copieFaiteLe));
    return objet;
}

EtatSynchro EtatSynchro::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    EtatSynchro etat;
    etat.compte = DecodageJSON::requis(objet, u"compte", DecodageJSON::texte);
    etat.repere = DecodageJSON::requis(objet, u"repere", DecodageJSON::entier);
    etat.autresAppareils = DecodageJSON::requis(objet, u"autresAppareils", DecodageJSON::entier);
    // From here on the keys are those versJSON may omit; making one of them required would reject
    // states it wrote itself.
    etat.derniereSynchro = DecodageJSON::optionnel(objet, u"derniereSynchro", DecodageJSON::date);
    etat.empreinteDepot = DecodageJSON::optionnel(objet, u"empreinteDepot", DecodageJSON::texte);
    etat.depotLe = DecodageJSON::optionnel(objet, u"depotLe", DecodageJSON::date);
    etat.appareilsConnus = DecodageJSON::optionnel(objet, u"appareilsConnus", textes);
    etat.appareil = DecodageJSON::optionnel(objet, u"appareil", DecodageJSON::texte);
    etat.copieFaiteLe = DecodageJSON::optionnel(objet, u"copieFaiteLe", DecodageJSON::date);
    return etat;
}

EtatSynchro EtatSynchro::lire(const QString &chemin)
{
    const std::optional<QByteArray> octets = Fichiers::lireSiPresent(chemin);
    // An absent file becomes an ENOENT error instead of an empty state, so a caller cannot mistake
    // it for a state that was read.
    if (!octets)
        throw ErreurFichier(ENOENT, chemin, u"lecture de « %1 »"_s);
    return depuisJSON(DecodageJSON::lire(*octets));
}

void EtatSynchro::ecrire(const QString &chemin) const
{
    // Encoding comes before the file is touched: if it throws, nothing has been prepared on disk.
    const QByteArray octets = JSONEncoder::reglages().encoder(versJSON());
    Fichiers::EcritureAtomique ecriture(chemin);
    ecriture.droits = 0600;
    // L'état est le nôtre : un lien à sa place ne fait pas écrire ni changer les droits d'un autre fichier.
    ecriture.suivreLesLiens = false;
    ecriture.preparer(octets);
    ecriture.valider();
}

EtatSynchro::Reprise EtatSynchro::reprise(const QString &surLAppareil) const
{
    // Without a saved identifier no comparison is possible, so this case comes first. Otherwise a
    // state saved for "a1" resumes on "a1" and gives macRecopie on "b2"; the comparison is exact,
    // case included.
    if (!appareil)
        return Reprise::appareilInconnu;
    return *appareil == surLAppareil ? Reprise::reprendre : Reprise::macRecopie;
}

} // namespace corvane
