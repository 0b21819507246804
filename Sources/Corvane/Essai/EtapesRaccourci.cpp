// Les étapes de la touche d'ouverture : des combinaisons enregistrées pour de bon auprès du système, leurs
// issues, leurs pressions, la réaction de l'état des réglages à une touche prise, et l'avis d'une touche
// partagée.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/MisesAJour/SuiviInteractions.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QLocale>
#include <QRegularExpression>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Ctrl-Option-Commande-L : une combinaison que personne ne tient d'ordinaire, entre deux essais de la touche
// par défaut.
Raccourci controleOptionCommandeL()
{
    using M = Raccourci::Modificateurs;
    return Raccourci{37, M::controle | M::option | M::commande, u"l"_s};
}

// L'heure locale sans la date, au format ordinaire de la langue du système : heures, minutes, secondes, sans
// le fuseau que le format long y ajoute.
QString heureLocale(const plateforme::Horloge &horloge)
{
    const QLocale langue = QLocale::system();
    static const QRegularExpression fuseau(u"\\s*\\bt+\\b"_s);
    const QString format = langue.timeFormat(QLocale::LongFormat).remove(fuseau).trimmed();
    return langue.toString(horloge.maintenant().toTimeZone(horloge.fuseau()).time(), format);
}

QString entreGuillemets(const QString &texte)
{
    return u"« "_s + texte + u" »"_s;
}

} // namespace

QCoro::Task<> ModeEssai::raccourci(ProgrammeEssai &programme)
{
    RaccourciGlobal &global = programme.demarrer({.essai = true, .serviceCle = Trousseau::service()}).raccourci();
    // L'aller puis le retour sur la touche par défaut : chaque enregistrement retire le précédent.
    for (const Raccourci &touche : {Raccourci::parDefaut(), controleOptionCommandeL(), Raccourci::parDefaut()}) {
        const IssueRaccourci issue = global.enregistrer(touche, RaccourciGlobal::Mode::exclusifOuPartage);
        ecrire(touche.symboles() + touche.libelleTouche(u"Espace"_s) + u" : "_s + issue.description());
    }
    global.retirer();
    // Une étape est une tâche, même sans rien attendre.
    co_return;
}

QCoro::Task<> ModeEssai::tenirRaccourci(ProgrammeEssai &programme, Commande::TenirRaccourci etape)
{
    plateforme::Systeme &systeme = programme.systeme();
    const plateforme::Horloge &horloge = *systeme.horloge;
    RaccourciGlobal global(*systeme.touchesGlobales,
                           [&horloge] { ecrire(u"tenu : appui reçu à "_s + heureLocale(horloge)); });
    const IssueRaccourci issue = global.enregistrer(
        etape.raccourci, etape.partage ? RaccourciGlobal::Mode::partageSeul : RaccourciGlobal::Mode::exclusifSeul);
    const QString libelle = etape.raccourci.libelle(Localisation::texte(u"Espace"));
    ecrire(u"tenu : "_s + libelle + u' ' + issue.description() + u" pour "_s + QString::number(etape.duree) + u" s"_s);
    // Les pressions arrivent par la boucle principale pendant l'attente.
    co_await systeme.planificateur->attendre(std::chrono::seconds(etape.duree));
    global.retirer();
    ecrire(u"tenu : "_s + libelle + u" rendu"_s);
}

QString ModeEssai::etatRaccourciPris(const PortApplication &application)
{
    const EtatReglages &etat = application.etatReglages();
    QString texte = u"raccourci "_s + etat.raccourci().libelle(Localisation::texte(u"Espace"));
    if (etat.raccourciPartage())
        texte += u" (partagé)"_s;
    texte += u" ; aide : "_s + (etat.raccourciPris() ? description(*etat.raccourciPris()) : u"aucune"_s);
    texte += u" ; message : "_s + etat.messageRaccourci().value_or(u"aucun"_s);
    QStringList titres;
    for (const QWidget *fenetre : QApplication::topLevelWidgets()) {
        if (fenetre->isVisible() && SuiviInteractions::aUneBarreDeTitre(*fenetre))
            titres.append(u'"' + fenetre->windowTitle() + u'"');
    }
    texte += u" ; fenêtres : ["_s + titres.join(u", "_s) + u']';
    texte += u" ; onglet : "_s + brut(etat.onglet());
    const FenetreAlerte *avis = application.fenetrePartage();
    texte += u" ; avis : "_s + (avis ? entreGuillemets(avis->windowTitle()) : u"aucun"_s);
    return texte;
}

QCoro::Task<> ModeEssai::suivreRaccourciPris(ProgrammeEssai &programme, Commande::RaccourciPris etape)
{
    const PortApplication &application = programme.demarrer({.essai = true,
                                                             .serviceCle = Trousseau::service(),
                                                             .raccourciEssai = etape.raccourci,
                                                             .repliEssai = etape.repli});
    const plateforme::Systeme &systeme = programme.systeme();
    // Le temps qui compte la veille : une mise en veille pendant le suivi l'écourte, comme une attente réelle.
    const plateforme::Duree debut = systeme.horloge->depuisDemarrageAvecVeille();
    const auto ecoule = [&] { return systeme.horloge->depuisDemarrageAvecVeille() - debut; };
    QString dernier;
    while (ecoule() < std::chrono::seconds(etape.duree)) {
        const QString texte = etatRaccourciPris(application);
        if (texte != dernier) {
            ecrire(QString::number(std::chrono::duration_cast<std::chrono::seconds>(ecoule()).count()) + u" s : "_s +
                   texte);
            dernier = texte;
        }
        co_await systeme.planificateur->attendre(250ms);
    }
}

std::optional<Raccourci> ModeEssai::repliAvis(const Raccourci &raccourci, bool repliLibre)
{
    const Raccourci parDefaut = Raccourci::parDefaut();
    if (raccourci.memeCombinaison(parDefaut) || !repliLibre)
        return std::nullopt;
    return parDefaut;
}

QCoro::Task<> ModeEssai::avisPartage(ProgrammeEssai &programme, Commande::AvisPartage etape) const
{
    const AideRaccourciPartage aide{etape.raccourci, repliAvis(etape.raccourci, repliLibre)};
    CarteAlerte *carte = FenetreAlerte::carte(
        aide, [] { ecrire(u"avis : utiliser le repli"_s); }, [] { ecrire(u"avis : changer le raccourci"_s); },
        [] { ecrire(u"avis : garder"_s); }, *programme.systeme().planificateur);
    ecrire(u"avis : "_s + entreGuillemets(aide.titre()) + u" ; repli : "_s +
           (aide.repli ? aide.repli->libelle(Localisation::texte(u"Espace")) : u"aucun"_s));
    co_await capturerHorsEcran(*programme.systeme().planificateur, carte, 1800ms, false);
}

} // namespace corvane
