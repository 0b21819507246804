// Les étapes des icônes du bureau : ce que le bureau répond au rangeur. Le relevé lit le bureau une fois ; les
// trois autres passent par un rangeur sur le fichier donné, dont elles écrivent le compte rendu. Aucun nom
// d'icône n'est jamais écrit.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Fenetres/FinderBureau.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "CorvaneCore/Fenetres/EtatBureauFinder.h"
#include "CorvaneCore/Fenetres/GrilleBureau.h"
#include "Plateforme/Systeme.h"

#include <QLocale>
#include <QPointF>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Genre = ModeEssai::Commande::Genre;

// « PasGrille(largeur: 100.0, hauteur: 90.0, decalageX: 0.0, decalageY: 0.0) ».
QString textePasGrille(const PasGrille &pas)
{
    return u"PasGrille(largeur: %1, hauteur: %2, decalageX: %3, decalageY: %4)"_s.arg(
        ModeEssai::decimale(pas.largeur), ModeEssai::decimale(pas.hauteur), ModeEssai::decimale(pas.decalageX),
        ModeEssai::decimale(pas.decalageY));
}

// Le relevé : le bureau tel que le rangeur le lit. Une lecture manquée fait échouer l'étape.
void releverBureau(plateforme::Bureau &bureau)
{
    FinderBureau finder(bureau);
    auto lecture = finder.lire();
    if (const auto *erreur = std::get_if<FinderBureau::Erreur>(&lecture))
        throw std::runtime_error(
            RangeurFenetres::texte(RangeurFenetres::ProblemeBureau::lecture(*erreur)).toStdString());
    const FinderBureau::Lecture &lu = std::get<FinderBureau::Lecture>(lecture);
    // Le tri imposé ne s'écrit pas : le rangement lu le dit déjà.
    const EtatBureauFinder etat = finder.etat(lu.arrangement);
    ModeEssai::ecrire(u"icônes : "_s + QString::number(lu.icones.size()) + u" ; arrangement : "_s + lu.arrangement +
                      u" ; piles : "_s + ModeEssai::booleen(etat.piles) + u" ; masquées : "_s +
                      ModeEssai::booleen(etat.iconesMasquees));

    QList<QPointF> points;
    points.reserve(lu.icones.size());
    for (const IconeBureau &icone : lu.icones)
        points.append(icone.position);
    const std::optional<PasGrille> mesure = PasGrille::mesure(points);
    const QString mesureTexte =
        mesure ? ModeEssai::decimale(mesure->largeur) + u" × "_s + ModeEssai::decimale(mesure->hauteur) : u"aucun"_s;
    ModeEssai::ecrire(u"pas mesuré : "_s + mesureTexte + u" ; par défaut : "_s + textePasGrille(finder.pasParDefaut()));

    for (const IconeBureau &icone : lu.icones)
        ModeEssai::ecrire(u"  "_s + RangeurFenetres::points(icone.position.x()) + u',' +
                          RangeurFenetres::points(icone.position.y()) + u' ' +
                          (icone.estDisque ? u"disque"_s : icone.genre));
}

} // namespace

bool ModeEssai::estEtapeBureau(Commande::Genre genre)
{
    switch (genre) {
    case Genre::bureauReleve:
    case Genre::bureauEnregistrer:
    case Genre::bureauRemettre:
    case Genre::bureauRanger:
        return true;
    default:
        return false;
    }
}

QString ModeEssai::decimale(double valeur)
{
    // Le format fixe ne passe jamais à l'exposant ; la précision la plus courte relit la même valeur.
    QString texte = QString::number(valeur, 'f', QLocale::FloatingPointShortest);
    const bool fini = std::isfinite(valeur);
    if (fini && !texte.contains(u'.'))
        texte += u".0"_s;
    return texte;
}

QCoro::Task<> ModeEssai::bureau(ProgrammeEssai &programme) const
{
    plateforme::Systeme &systeme = programme.systeme();
    if (commande.genre() == Genre::bureauReleve) {
        releverBureau(*systeme.bureau);
        co_return;
    }
    // La ligne de commande exige le fichier ; sans lui, l'étape s'arrête sans rien écrire.
    if (!fichierFenetres)
        co_return;
    // Seul l'enregistrement écrit le fichier : remettre et ranger ne font que le lire, et le laissent tel quel
    // même s'il est ancien ou illisible.
    const auto ouverture = commande.genre() == Genre::bureauEnregistrer
                               ? FichierReglagesFenetres::Ouverture::ecriture
                               : FichierReglagesFenetres::Ouverture::consultation;
    const std::unique_ptr<RangeurFenetres> rangeur = rangeurEssai(systeme, fichierFenetres, QString(), ouverture);
    // Nommée hors de l'attente : g++ 12 détruit deux fois les temporaires d'un co_await.
    QCoro::Task<> action;
    if (const auto *ranger = commande.si<Commande::BureauRanger>())
        action = rangeur->rangerBureau(ranger->tri);
    else if (commande.genre() == Genre::bureauRemettre)
        action = rangeur->remettreIconesSeules();
    else
        action = rangeur->enregistrerIcones();
    co_await action;
    ecrire(rangeur->rapport());
}

} // namespace corvane
