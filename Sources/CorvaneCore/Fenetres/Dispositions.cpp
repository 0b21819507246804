/*
 * Converts screens, windows, dispositions and launch arguments to JSON and back, and holds the
 * small operations on these records. A disposition encodes its screens and windows through their
 * own `versJSON`, and decoding goes back down the same way through `liste`. Fields are read as
 * required, so an incomplete object raises an error instead of yielding a half-filled record. The
 * key names are the stored format: they must stay identical in both directions, and renaming one
 * makes existing data unreadable.
 */
#include "CorvaneCore/Fenetres/Dispositions.h"

#include "CorvaneCore/Fenetres/CodageFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Texte.h"

#include "Version.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace corvane {

using CodageFenetres::liste;
using CodageFenetres::tableauDe;

namespace {

// Texts have no `versJSON`, so `tableauDe` cannot serve them. On the way back, `liste` with
// `DecodageJSON::texte` reads this array.
QJsonArray tableauDeTextes(const QStringList &textes)
{
    QJsonArray tableau;
    for (const QString &texte : textes)
        tableau.append(texte);
    return tableau;
}

} // namespace

QSet<QString> EcranDecrit::identifiants(const QList<EcranDecrit> &ecrans)
{
    QSet<QString> ensemble;
    for (const EcranDecrit &ecran : ecrans)
        ensemble.insert(ecran.identifiant);
    return ensemble;
}

QJsonValue EcranDecrit::versJSON() const
{
    return QJsonObject{{u"identifiant"_s, identifiant},
                       {u"nom"_s, nom},
                       {u"cadre"_s, JSONEncoder::rectangle(cadre)},
                       {u"cadreUtile"_s, JSONEncoder::rectangle(cadreUtile)}};
}

EcranDecrit EcranDecrit::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    EcranDecrit ecran;
    ecran.identifiant = DecodageJSON::requis(objet, u"identifiant", DecodageJSON::texte);
    ecran.nom = DecodageJSON::requis(objet, u"nom", DecodageJSON::texte);
    ecran.cadre = DecodageJSON::requis(objet, u"cadre", DecodageJSON::rectangle);
    ecran.cadreUtile = DecodageJSON::requis(objet, u"cadreUtile", DecodageJSON::rectangle);
    return ecran;
}

// The parameter is taken by value and serves as the working copy; the caller's list is untouched.
// Windows are counted per application before any title is cleared, because a lone window can't be
// recognized until the whole list has been seen. With two windows of A and one of B, only B loses
// its title.
QList<FenetreEnregistree> FenetreEnregistree::sansTitresInutiles(QList<FenetreEnregistree> fenetres)
{
    QHash<QString, qsizetype> parAppli;
    // The const view keeps this reading loop from detaching the shared list.
    for (const FenetreEnregistree &fenetre : std::as_const(fenetres))
        ++parAppli[fenetre.appli];
    for (FenetreEnregistree &fenetre : fenetres) {
        if (parAppli.value(fenetre.appli) == 1)
            fenetre.titre.clear();
    }
    return fenetres;
}

QJsonValue FenetreEnregistree::versJSON() const
{
    return QJsonObject{{u"appli"_s, appli},
                       {u"nomAppli"_s, nomAppli},
                       {u"titre"_s, titre},
                       {u"ecran"_s, ecran},
                       {u"cadre"_s, JSONEncoder::rectangle(cadre)}};
}

FenetreEnregistree FenetreEnregistree::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    FenetreEnregistree fenetre;
    fenetre.appli = DecodageJSON::requis(objet, u"appli", DecodageJSON::texte);
    fenetre.nomAppli = DecodageJSON::requis(objet, u"nomAppli", DecodageJSON::texte);
    fenetre.titre = DecodageJSON::requis(objet, u"titre", DecodageJSON::texte);
    fenetre.ecran = DecodageJSON::requis(objet, u"ecran", DecodageJSON::texte);
    fenetre.cadre = DecodageJSON::requis(objet, u"cadre", DecodageJSON::rectangle);
    return fenetre;
}

QString Disposition::nomPropose(const QStringList &noms)
{
    return noms.join(u" + "_s);
}

// The id, name, date and screens carry over unchanged, even if no window is left. The predicate
// receives the application identifier, not its displayed name, and must be callable as soon as
// there is a window to test.
Disposition Disposition::sans(const std::function<bool(const QString &)> &ecartee) const
{
    Disposition copie = *this;
    copie.fenetres.removeIf([&](const FenetreEnregistree &fenetre) { return ecartee(fenetre.appli); });
    return copie;
}

// Stricter than `CorrespondanceEcrans::associer`: there is no fallback on name and size, so a
// screen that returns under a new identifier makes a different set. Recorded screens 1, 2 and
// present screens 2, 1, 1 count as the same.
bool Disposition::memesEcrans(const QList<EcranDecrit> &autres) const
{
    return EcranDecrit::identifiants(ecrans) == EcranDecrit::identifiants(autres);
}

QJsonValue Disposition::versJSON() const
{
    return QJsonObject{{u"id"_s, JSONEncoder::uuid(id)},
                       {u"nom"_s, nom},
                       {u"enregistreeLe"_s, JSONEncoder::date(enregistreeLe)},
                       {u"ecrans"_s, tableauDe(ecrans)},
                       {u"fenetres"_s, tableauDe(fenetres)}};
}

Disposition Disposition::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    Disposition disposition;
    disposition.id = DecodageJSON::requis(objet, u"id", DecodageJSON::uuid);
    disposition.nom = DecodageJSON::requis(objet, u"nom", DecodageJSON::texte);
    disposition.enregistreeLe = DecodageJSON::requis(objet, u"enregistreeLe", DecodageJSON::date);
    // `liste` wraps the element decoder into one for a whole array, which is the form `requis`
    // expects. An element that fails to decode fails the whole disposition.
    disposition.ecrans = DecodageJSON::requis(objet, u"ecrans", liste(&EcranDecrit::depuisJSON));
    disposition.fenetres = DecodageJSON::requis(objet, u"fenetres", liste(&FenetreEnregistree::depuisJSON));
    return disposition;
}

QJsonValue AppliNommee::versJSON() const
{
    return QJsonObject{{u"appli"_s, appli}, {u"nomAppli"_s, nomAppli}};
}

AppliNommee AppliNommee::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    // The values are given by position: their order must follow the declaration order of the
    // fields in `AppliNommee`. Both are texts, so swapping them would still compile.
    return AppliNommee{DecodageJSON::requis(objet, u"appli", DecodageJSON::texte),
                       DecodageJSON::requis(objet, u"nomAppli", DecodageJSON::texte)};
}

// Since quotes mean nothing here, an argument containing a blank cannot be expressed: "a b" typed
// with its quotes becomes two arguments, each holding one quote.
QStringList LancementAppli::argumentsDepuis(QStringView texte)
{
    return Texte::decouperBlancs(texte);
}

LancementAppli LancementAppli::telegramDesktop90()
{
    // The option and its value are two separate arguments, the same result as typing -scale 90
    // into `argumentsDepuis`.
    return LancementAppli{Applis::telegramDesktop.toString(), u"Telegram Desktop"_s, {u"-scale"_s, u"90"_s}};
}

QJsonValue LancementAppli::versJSON() const
{
    return QJsonObject{{u"appli"_s, appli}, {u"nomAppli"_s, nomAppli}, {u"arguments"_s, tableauDeTextes(arguments)}};
}

LancementAppli LancementAppli::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    LancementAppli lancement;
    lancement.appli = DecodageJSON::requis(objet, u"appli", DecodageJSON::texte);
    lancement.nomAppli = DecodageJSON::requis(objet, u"nomAppli", DecodageJSON::texte);
    // The key is required even when there are no arguments; `versJSON` writes an empty array in
    // that case, so the two agree.
    lancement.arguments = DecodageJSON::requis(objet, u"arguments", liste(&DecodageJSON::texte));
    return lancement;
}

namespace Applis {

const QSet<QString> &ignoreesParDefaut()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // can be held. One entry comes from Version.h and follows that constant when it changes.
    static const QSet<QString> applis{u"com.apple.systempreferences"_s, u"com.apple.installer"_s,
                                      QString::fromLatin1(version::identifiant), u"com.google.chrome.for.testing"_s};
    return applis;
}

} // namespace Applis

} // namespace corvane
