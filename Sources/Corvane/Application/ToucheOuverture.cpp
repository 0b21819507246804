// La touche d'ouverture : une pression ouvre ou ferme la barre, une nouvelle touche s'enregistre, et l'avis
// d'une touche partagée ne se donne qu'une fois.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Systeme.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace corvane {

QSet<QString> Delegue::partagesDits() const
{
    if (enEssai_)
        return partagesDitsEssai_;
    const QStringList dits =
        systeme_.defauts->textes(Preferences::Cles::raccourcisPartagesDits).value_or(QStringList());
    return QSet<QString>(dits.cbegin(), dits.cend());
}

void Delegue::retenirPartageDit(const QString &cle)
{
    if (enEssai_) {
        partagesDitsEssai_.insert(cle);
        return;
    }
    QSet<QString> dits = partagesDits();
    dits.insert(cle);
    preferences_.definirRaccourcisPartagesDits(dits);
}

void Delegue::recevoirAppui()
{
    // La pression d'une touche partagée est arrivée : l'avis n'a plus à être donné, ni maintenant ni plus tard.
    if (etatReglages_) {
        if (const std::optional<AideRaccourciPartage> &aide = etatReglages_->aidePartage();
            aide && !partagesRecus_.contains(aide->cle())) {
            partagesRecus_.insert(aide->cle());
            retenirPartageDit(aide->cle());
            qCInfo(Journal::general, "raccourci %s partagé, reçu",
                   qUtf8Printable(aide->raccourci.libelle(u"Espace"_s)));
        }
    }
    fermerPartage();
    if (!controleur_)
        return;
    if (controleur_->estAffichee())
        controleur_->masquer();
    else
        controleur_->afficher();
}

IssueRaccourci Delegue::appliquerRaccourci(const Raccourci &raccourci)
{
    if (!raccourci_)
        return IssueRaccourci::refuse(IssueRaccourci::statutParametre);
    const IssueRaccourci issue = raccourci_->enregistrer(raccourci, RaccourciGlobal::Mode::exclusifOuPartage);
    qCInfo(Journal::general, "raccourci %s : %s", qUtf8Printable(raccourci.libelle(u"Espace"_s)),
           qUtf8Printable(issue.description()));
    // Le mode de vérification essaie des touches sans toucher aux préférences.
    if (issue.ouvreLaBarre() && !enEssai_)
        preferences_.definirRaccourci(raccourci);
    // Le menu ne montre que la touche qui ouvre la barre : un échec l'y efface.
    mettreAJourMenu();
    return issue;
}

void Delegue::suivrePartage(const std::optional<AideRaccourciPartage> &aide)
{
    if (!aide) {
        fermerPartage();
        return;
    }
    if (fenetrePartage_ || !aide->montrerFenetre(partagesDits()))
        return;
    retenirPartageDit(aide->cle());
    qCInfo(Journal::general, "raccourci %s partagé : avis montré",
           qUtf8Printable(aide->raccourci.libelle(u"Espace"_s)));

    QPointer<Delegue> delegue(this);
    CarteAlerte *carte = FenetreAlerte::carte(
        *aide,
        [delegue] {
            if (!delegue)
                return;
            delegue->fermerPartage();
            if (delegue->etatReglages_)
                delegue->etatReglages_->utiliserRepli();
        },
        [delegue] {
            if (!delegue)
                return;
            delegue->fermerPartage();
            delegue->afficherReglages(OngletReglages::general, true);
            if (delegue->etatReglages_)
                delegue->etatReglages_->commencerEnregistrement();
        },
        [delegue] {
            if (delegue)
                delegue->fermerPartage();
        },
        *systeme_.planificateur);
    fenetrePartage_ = std::make_unique<FenetreAlerte>(carte, *systeme_.fenetres);
    fenetrePartage_->setWindowTitle(aide->titre());
    fenetrePartage_->centrerSurLEcranDeLaSouris();
    fenetrePartage_->show();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        fenetrePartage_->raise();
    fenetrePartage_->activateWindow();
}

void Delegue::fermerPartage()
{
    if (!fenetrePartage_)
        return;
    // Détruit au tour suivant : on peut arriver ici depuis un bouton de la carte.
    fenetrePartage_->hide();
    partagesFermes_.append(fenetrePartage_.get());
    fenetrePartage_.release()->deleteLater();
}

} // namespace corvane
