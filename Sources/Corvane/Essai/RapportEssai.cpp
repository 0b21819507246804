/*
 * Turns the program's states into the short text lines that test reports print: frames, results,
 * conversation states, taken shortcuts, screens and layout problems. The ModeEssai functions build
 * on the private helpers above them, and cadre gives no shape to a frame with a coordinate that
 * cannot be written as a 64-bit integer. Window titles go through titreMasque, so a report gives a
 * title's length unless the model rule names the discussion.
 */
#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Fenetres/LecteurFenetres.h"

#include "CorvaneCore/Fenetres/ReglesGrille.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString guillemets(const QString &texte)
{
    return u"« "_s + texte + u" »"_s;
}

QString oui(bool valeur)
{
    return valeur ? u"true"_s : u"false"_s;
}

// Un nombre entier, fraction retirée vers zéro ; rien hors des entiers de 64 bits.
std::optional<qint64> entier(double valeur)
{
    // NaN must leave here: it fails both comparisons below, so it would pass the range test and
    // reach a cast whose result is undefined.
    if (!std::isfinite(valeur))
        return std::nullopt;
    // Rounding toward zero happens before the range test, so -3.7 becomes -3 and 10.9 becomes 10.
    const double tronque = std::trunc(valeur);
    // 2^63 n'est pas représentable en qint64, mais l'est en double : la borne haute est exclue.
    if (tronque < -9223372036854775808.0 || tronque >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(tronque);
}

QString libelleCombinaison(const Raccourci &raccourci)
{
    return raccourci.libelle(Localisation::texte(u"Espace"));
}

QString nomCause(AideRaccourciPris::Cause cause)
{
    switch (cause) {
    case AideRaccourciPris::Cause::siriOuSpotlight:
        return u"siriOuSpotlight"_s;
    case AideRaccourciPris::Cause::autre:
        return u"autre"_s;
    }
    // Reached for a value outside the enumerators; the switch has no default, so a compiler can
    // warn when a cause is added.
    return {};
}

// Merges several lambdas into one object whose call operators overload one another, so std::visit
// picks the lambda that takes the alternative held by the variant.
template <class... Fonctions>
struct Selon : Fonctions...
{
    using Fonctions::operator()...;
};
// Lets Selon{...} deduce its base types from the lambdas, whose types cannot be written out.
template <class... Fonctions>
Selon(Fonctions...) -> Selon<Fonctions...>;

} // namespace

QString ModeEssai::cadre(const std::optional<QRectF> &cadre)
{
    if (!cadre)
        return u"?"_s;
    const std::optional<qint64> x = entier(cadre->left());
    const std::optional<qint64> y = entier(cadre->top());
    const std::optional<qint64> largeur = entier(cadre->width());
    const std::optional<qint64> hauteur = entier(cadre->height());
    // Un rectangle hors des nombres écrits n'a pas de forme : le même « ? » qu'un rectangle absent.
    if (!x || !y || !largeur || !hauteur)
        return u"?"_s;
    // For example, a frame at 10.9, -3.7 measuring 800.5 by 600 gives 10,-3 800×600.
    return QString::number(*x) + u',' + QString::number(*y) + u' ' + QString::number(*largeur) + u'×' +
           QString::number(*hauteur);
}

QString ModeEssai::description(const Resultat &resultat)
{
    return GenresBarre::ligneEssai(resultat, {.dossierTemoins = dossierTemoins});
}

QString ModeEssai::booleen(bool valeur)
{
    return oui(valeur);
}

QString ModeEssai::description(const ModeleBarre::Conversation::Etat &etat)
{
    using Cas = ModeleBarre::Conversation::Etat::Cas;
    switch (etat.cas) {
    case Cas::attente:
        return u"attente"_s;
    case Cas::reponse:
        // A reply is reported by its length, not its content; an error below keeps its whole text.
        return u"réponse ("_s + QString::number(Texte::longueur(etat.texte)) + u" caractères)"_s;
    case Cas::erreur:
        return u"erreur : "_s + etat.texte;
    case Cas::envoi:
        return u"envoi"_s;
    }
    return {};
}

QString ModeEssai::description(const AideRaccourciPris &aide)
{
    return libelleCombinaison(aide.pris) + u" pris ("_s + nomCause(aide.cause) + u"), repli "_s +
           (aide.repli ? libelleCombinaison(*aide.repli) : u"aucun"_s) + u", en attente "_s + oui(aide.enAttente);
}

QString ModeEssai::description(const EcranDecrit &ecran)
{
    return u"écran "_s + guillemets(corvane::libelle(ecran)) + u' ' + Texte::prefixe(ecran.identifiant, 8).toString() +
           u" : "_s + cadre(ecran.cadre) + u", utile "_s + cadre(ecran.cadreUtile);
}

QString ModeEssai::description(const Manque &manque)
{
    // Window titles pass through the mask here, while the title fragments written in rules are
    // printed in clear by the cases below.
    const auto fenetre = [](const QString &appli, const QString &titre) { return appli + u' ' + titreMasque(titre); };
    return std::visit(Selon{
                          [&](const Manque::EcranDebranche &cas) {
                              return u"écran "_s + guillemets(cas.nomEcran) + u" débranché pour "_s +
                                     fenetre(cas.fenetre.appli, cas.fenetre.titre);
                          },
                          [&](const Manque::FenetreAbsente &cas) {
                              return u"fenêtre absente : "_s + fenetre(cas.fenetre.appli, cas.fenetre.titre);
                          },
                          [](const Manque::EcranDeRegleAbsent &cas) {
                              return u"règle "_s + guillemets(cas.regle) + u" : écran "_s + guillemets(cas.ecran) +
                                     u" absent"_s;
                          },
                          [](const Manque::CaseVide &cas) {
                              return u"règle "_s + guillemets(cas.regle) + u" : aucune fenêtre "_s + cas.cible.appli +
                                     u' ' + guillemets(cas.cible.titreContient);
                          },
                          [](const Manque::CaseHorsGrille &cas) {
                              return u"règle "_s + guillemets(cas.regle) + u" : "_s +
                                     guillemets(cas.cible.titreContient) + u" hors grille"_s;
                          },
                          [&](const Manque::DeuxRegles &cas) {
                              return u"règles "_s + guillemets(cas.premiere) + u" et "_s + guillemets(cas.seconde) +
                                     u" sur "_s + fenetre(cas.fenetre.appli, cas.fenetre.titre);
                          },
                      },
                      manque.cas);
}

QString ModeEssai::titreMasque(const QString &titre)
{
    // Seules les discussions que nomme la règle modèle paraissent en clair.
    const QLocale locale = Localisation::partagee().locale();
    // Both sides are lowercased with the same locale, so a difference in case alone does not mask
    // a title.
    const QString titrePlie = locale.toLower(titre);
    for (const CibleFenetre &cible : RegleGrille::modeleAgentsTelegram().cases) {
        // An empty fragment is skipped because contains would find it in every title and unmask
        // them all.
        if (!cible.titreContient.isEmpty() && titrePlie.contains(locale.toLower(cible.titreContient)))
            return guillemets(titre);
    }
    return u"(titre masqué, "_s + QString::number(Texte::longueur(titre)) + u" car.)"_s;
}

} // namespace corvane
