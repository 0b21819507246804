#include "CorvaneCore/Compte/ReponsesCompte.h"

#include "CorvaneCore/Compte/ErreurCompte.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::ReponsesCompte {

namespace {

[[noreturn]] void inattendue()
{
    throw ErreurCompte::reponseInattendue(200);
}

QJsonObject objet(const QByteArray &corps)
{
    QJsonParseError erreur{};
    const QJsonDocument document = QJsonDocument::fromJson(corps, &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        inattendue();
    return document.object();
}

// Une liste dont chaque élément est un objet.
QJsonArray listeDObjets(const QJsonValue &valeur)
{
    if (!valeur.isArray())
        inattendue();
    const QJsonArray liste = valeur.toArray();
    for (const QJsonValue &element : liste) {
        if (!element.isObject())
            inattendue();
    }
    return liste;
}

// Un nombre JSON lu en entier de 64 bits, fraction abandonnée ; hors de portée, pas de repère.
qint64 repere(const QJsonValue &valeur)
{
    if (!valeur.isDouble())
        inattendue();
    // Le lecteur JSON garde à part les entiers qui tiennent sur 64 bits : ils passent exacts.
    const QVariant exact = valeur.toVariant();
    if (exact.typeId() == QMetaType::LongLong)
        return exact.toLongLong();
    const double nombre = valeur.toDouble();
    // 2^63 est exactement représentable : la borne haute est exclue.
    constexpr double limite = 9223372036854775808.0;
    if (!std::isfinite(nombre) || nombre < -limite || nombre >= limite)
        inattendue();
    return static_cast<qint64>(std::trunc(nombre));
}

// Les mots et les titres des raccourcis d'un autre ordinateur se montrent dans la barre et dans les
// réglages : nettoyés ici, où ils entrent. Un texte déjà propre reste le même, octet pour octet.
CarnetPartage nettoye(CarnetPartage carnet)
{
    carnet.nomMac = Texte::nettoyer(carnet.nomMac);
    for (RaccourciPerso &raccourci : carnet.raccourcis) {
        raccourci.mot = Texte::nettoyer(raccourci.mot);
        raccourci.titre = Texte::nettoyer(raccourci.titre);
    }
    return carnet;
}

std::optional<CarnetRecu> carnetRecu(const QJsonObject &entree)
{
    const QJsonValue appareil = entree.value(u"appareil");
    const QJsonValue carnet = entree.value(u"carnet");
    if (!appareil.isString() || !carnet.isObject())
        return std::nullopt;
    try {
        CarnetRecu recu{appareil.toString(), Texte::nettoyer(entree.value(u"nom").toString()),
                        nettoye(CarnetPartage::lire(QJsonDocument(carnet.toObject()).toJson(QJsonDocument::Compact)))};
        return recu;
    } catch (const ErreurDecodage &) {
    } catch (const CarnetPartage::Erreur &) {
    }
    return std::nullopt;
}

} // namespace

SessionOuverte sessionOuverte(const QByteArray &corps)
{
    const QJsonValue jeton = objet(corps).value(u"jeton");
    if (!jeton.isString())
        inattendue();
    return {jeton.toString()};
}

void etat(const QByteArray &corps)
{
    objet(corps);
}

QList<AppareilSynchronise> appareils(const QByteArray &corps)
{
    const QJsonArray liste = listeDObjets(objet(corps).value(u"appareils"));
    QList<AppareilSynchronise> resultat;
    resultat.reserve(liste.size());
    for (const QJsonValue &element : liste) {
        const QJsonObject appareil = element.toObject();
        const QJsonValue id = appareil.value(u"appareil");
        const QJsonValue nom = appareil.value(u"nom");
        if (!id.isString() || !nom.isString())
            inattendue();
        const QJsonValue synchroLe = appareil.value(u"synchroLe");
        const QJsonValue ceMac = appareil.value(u"ceMac");
        // Le nom qu'un autre ordinateur s'est donné se montre : nettoyé ici, où il entre.
        resultat.append({id.toString(), Texte::nettoyer(nom.toString()),
                         synchroLe.isString() ? DatesServeur::lire(synchroLe.toString()) : std::nullopt,
                         ceMac.isBool() && ceMac.toBool()});
    }
    return resultat;
}

PageCarnets page(const QByteArray &corps)
{
    const QJsonObject racine = objet(corps);
    PageCarnets page;
    page.repere = repere(racine.value(u"repere"));
    const QJsonArray entrees = listeDObjets(racine.value(u"carnets"));
    page.suite = racine.value(u"suite").isBool() && racine.value(u"suite").toBool();
    for (const QJsonValue &entree : entrees) {
        if (std::optional<CarnetRecu> recu = carnetRecu(entree.toObject()))
            page.carnets.append(std::move(*recu));
        else
            ++page.ignores;
    }
    return page;
}

} // namespace corvane::ReponsesCompte
