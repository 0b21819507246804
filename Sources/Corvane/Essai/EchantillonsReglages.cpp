// L'état des réglages sur lequel les vérifications dessinent les fenêtres des réglages et d'accueil, et
// l'étape qui ouvre la vraie fenêtre d'accueil.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Socle/PortApplication.h"
#include "Corvane/Socle/Preferences.h"
#include "Corvane/Socle/Trousseau.h"
#include "Plateforme/Systeme.h"

#include <QScreen>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

std::unique_ptr<EtatReglages> ModeEssai::etatReglagesEssai(plateforme::Systeme &systeme, const Raccourci &raccourci)
{
    // Ni l'enregistrement ni le retrait ne touchent le système : une vérification ne prend aucune touche.
    return std::make_unique<EtatReglages>(
        raccourci, [](const Raccourci &) { return IssueRaccourci::enregistre(); }, [] {}, Raccourci::parDefaut(),
        EtatReglages::Dependances{*systeme.planificateur, *systeme.horloge, *systeme.touchesGlobales, *systeme.session,
                                  *systeme.clavier, *systeme.fenetres, EtatReglages::sonde(*systeme.touchesGlobales)});
}

std::unique_ptr<EtatReglages> ModeEssai::etatReglagesEssai(plateforme::Systeme &systeme)
{
    return etatReglagesEssai(systeme, Preferences(*systeme.defauts).raccourci());
}

QCoro::Task<> ModeEssai::accueil(ProgrammeEssai &programme) const
{
    PortApplication &application = programme.demarrer({.essai = true, .serviceCle = Trousseau::service()});
    application.afficherAccueil();
    co_await programme.systeme().planificateur->attendre(800ms);
    const FenetreSimple *fenetre = application.fenetreAccueil();
    const QScreen *ecran = fenetre ? fenetre->screen() : nullptr;
    ecrire(u"fenêtre « "_s + (fenetre ? fenetre->windowTitle() : u"?"_s) + u" » affichée : "_s +
           booleen(fenetre && fenetre->isVisible()) + u", cadre "_s +
           (fenetre ? cadre(QRectF(fenetre->frameGeometry())) : cadre(std::nullopt)) + u" sur l'écran "_s +
           (ecran ? cadre(QRectF(ecran->geometry())) : cadre(std::nullopt)));
    // Les deux états tels que l'accueil les montre : l'accès complet selon la sonde des réglages (le dossier
    // personnel lisible), l'ouverture de session en valeur brute (0 absente, 1 inscrite ; jamais 2, en attente
    // d'accord, sur ce système).
    const EtatReglages &etat = application.etatReglages();
    ecrire(u"accès complet au disque : "_s + (etat.accesComplet() ? u"✓"_s : u"✗"_s) + u" ; ouverture de session : "_s +
           (etat.ouvertureAApprouver() ? u"2"_s
            : etat.ouvertureSession()  ? u"1"_s
                                       : u"0"_s));
    if (fenetre)
        capturer(fenetre->contenu(), capture);
}

} // namespace corvane
