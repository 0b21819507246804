// Les étapes qui mènent la vraie barre d'un programme démarré (recherche, demande à l'assistant, pages,
// majordome) et celles de la confirmation d'un geste du système (carte hors écran, panneau au clavier).

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/Barre/Vues/VueBarre.h"
#include "Corvane/Essai/EssaiAlfred.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Essai/RapportBarre.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Icones.h"
#include "Corvane/Socle/Trousseau.h"
#include "Corvane/TextesRapides/PressePapiers.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Le texte brut du presse-papiers, tel qu'une application le lit : celui du premier élément qui en porte.
std::optional<QString> texteBrut(const plateforme::PressePapiersSysteme &presse)
{
    const QString typeTexte = plateforme::PressePapiersSysteme::typeTexte.toString();
    const QList<QStringList> elements = presse.typesDesElements();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!elements.at(i).contains(typeTexte))
            continue;
        if (const std::optional<QByteArray> octets = presse.donnees(i, typeTexte))
            return QString::fromUtf8(*octets);
    }
    return std::nullopt;
}

// La fenêtre des réglages : visible, au clavier ; faux tous deux quand elle n'existe pas.
std::pair<bool, bool> etatReglages(const PortApplication &application)
{
    const FenetreSimple *fenetre = application.fenetreReglages();
    if (!fenetre)
        return {false, false};
    return {fenetre->isVisible(), fenetre->isActiveWindow()};
}

// Le niveau d'une fenêtre dans l'échelle du bureau d'origine : 0 ordinaire, 3 flottante, 8 panneau modal, un
// de plus pour un panneau modal qui reste au-dessus des autres.
int niveau(const QWidget &fenetre)
{
    const bool dessus = fenetre.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (fenetre.isModal())
        return dessus ? 9 : 8;
    return dessus ? 3 : 0;
}

// La confirmation d'extinction, celle que montrent les deux étapes de l'alerte.
CommandesSysteme::Confirmation confirmationEteindre()
{
    const std::optional<CommandesSysteme::Confirmation> confirmation =
        CommandesSysteme::confirmation(CommandesSysteme::Geste::eteindre);
    if (!confirmation)
        throw ModeEssai::ErreurEssai::confirmationAbsente();
    return *confirmation;
}

QString motReponse(bool oui)
{
    return oui ? u"confirmée"_s : u"annulée"_s;
}

} // namespace

QCoro::Task<> ModeEssai::recherche(ProgrammeEssai &programme, const Commande::Recherche &etape) const
{
    PortApplication &application = *co_await barrePrete(programme, Trousseau::service());
    ControleurBarre &barre = application.controleur();
    ModeleBarre &modele = application.modele();
    plateforme::Planificateur &planificateur = *programme.systeme().planificateur;
    // Un curseur qui clignote ferait deux images différentes d'une même barre.
    if (capture || captureEcran)
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    barre.afficher();
    modele.modifierSaisie(etape.texte);
    co_await planificateur.attendre(3s);
    decrire(barre);
    capturer(barre.panneau().contenu(), capture);
    // La fenêtre garde sa plus grande hauteur : seule sa part montrée compte.
    capturerEcran(barre.panneau(), barre.panneau().hauteurVisible(), captureEcran);
    if (!etape.ouvrir)
        co_return;

    const std::optional<Resultat> choisi = modele.resultatSelectionne();
    const QString note = choisi ? description(*choisi) : u"rien"_s;
    // Sans résultat choisi, le clic demandé devient Entrée.
    if (etape.clic && choisi)
        modele.executer(*choisi);
    else
        modele.valider(false);
    co_await planificateur.attendre(2s);
    ecrire((etape.clic ? u"Clic"_s : u"Entrée"_s) + u" sur « "_s + note + u" » ; barre encore affichée : "_s +
           booleen(barre.estAffichee()));
    const auto [visibles, devant] = etatReglages(application);
    ecrire(u"Réglages affichés : "_s + booleen(visibles) + u", devant : "_s + booleen(devant) + u", onglet : "_s +
           brut(application.etatReglages().onglet()));
}

QCoro::Task<> ModeEssai::demande(ProgrammeEssai &programme, const QString &texte) const
{
    PortApplication &application = *co_await barrePrete(programme, service);
    ControleurBarre &barre = application.controleur();
    ModeleBarre &modele = application.modele();
    plateforme::Systeme &systeme = programme.systeme();
    barre.afficher();
    modele.modifierSaisie(texte);
    // Commande-Entrée : le texte part à l'assistant.
    modele.valider(true);
    const plateforme::Duree envoi = systeme.horloge->depuisDemarrageAvecVeille();

    // Une ligne par changement d'état, pas une par passage.
    QString dernier;
    while (systeme.horloge->depuisDemarrageAvecVeille() - envoi < 200s) {
        const std::optional<ModeleBarre::Conversation> &conversation = modele.conversation();
        const QString etat = conversation ? description(conversation->etat) : u"aucune"_s;
        if (etat != dernier) {
            const auto secondes =
                std::chrono::duration_cast<std::chrono::seconds>(systeme.horloge->depuisDemarrageAvecVeille() - envoi);
            ecrire(QString::number(secondes.count()) + u" s : "_s + etat);
            dernier = etat;
        }
        if (conversation && conversation->etat.estFinal())
            break;
        co_await systeme.planificateur->attendre(250ms);
    }

    co_await systeme.planificateur->attendre(800ms);
    QWidget *hote = barre.panneau().contenu();
    capturer(hote, capture);
    if (hote)
        inventorier(*hote, 0);

    // L'essai de « Copier » passe par le presse-papiers de l'utilisateur : tout son contenu, chaque format de
    // chaque élément, est garde avant et remis après, pas seulement son texte.
    plateforme::PressePapiersSysteme &presse = *systeme.pressePapiers;
    const ContenuPressePapiers garde = PressePapiers::sauvegarder(presse);
    modele.copierReponse();
    const std::optional<QString> lu = texteBrut(presse);
    const std::optional<ModeleBarre::Conversation> &conversation = modele.conversation();
    if (conversation && conversation->etat.cas == ModeleBarre::Conversation::Etat::Cas::reponse)
        ecrire(u"« Copier » met la réponse dans le presse-papiers : "_s + booleen(lu == conversation->etat.texte));
    PressePapiers::rendre(garde, presse);
}

QCoro::Task<> ModeEssai::pagesBarre(ProgrammeEssai &programme, const QString &texte) const
{
    PortApplication &application = *co_await barrePrete(programme, Trousseau::service());
    ModeleBarre &modele = application.modele();
    plateforme::Systeme &systeme = programme.systeme();
    // La barre reste fermée : seules comptent ses sections.
    modele.modifierSaisie(texte);
    co_await systeme.planificateur->attendre(3s);
    RapportBarre::ecrireSections(modele.sections(), false);
    // Une vue de la barre à part, sur le même modèle, garnie comme le panneau la montre.
    Icones icones(*systeme.icones);
    auto *vue = new VueBarre(modele);
    vue->garnir({icones, [clavier = systeme.clavier.get()] { return clavier->estDeConfiance(); }, *systeme.horloge,
                 *systeme.planificateur, *systeme.espaceTravail});
    co_await capturerHorsEcran(*systeme.planificateur, vue, 800ms, false);
}

QCoro::Task<> ModeEssai::majordome(ProgrammeEssai &programme) const
{
    PortApplication &application = *co_await barrePrete(programme, Trousseau::service());
    ControleurBarre &barre = application.controleur();
    ModeleBarre &modele = application.modele();
    plateforme::Planificateur &planificateur = *programme.systeme().planificateur;
    barre.afficher();
    modele.survolerMajordome(true);
    co_await planificateur.attendre(800ms);
    ecrire(u"survol : majordome éclairé "_s + booleen(modele.majordomeSurvole()));
    capturer(barre.panneau().contenu(), capture);
    modele.ouvrirReglagesDepuisLaBarre();
    co_await planificateur.attendre(800ms);
    const auto [visibles, devant] = etatReglages(application);
    ecrire(u"clic : barre affichée "_s + booleen(barre.estAffichee()) + u", Réglages affichés "_s + booleen(visibles) +
           u", au clavier "_s + booleen(devant));
}

QCoro::Task<> ModeEssai::alerte(ProgrammeEssai &programme) const
{
    const CommandesSysteme::Confirmation confirmation = confirmationEteindre();
    CarteAlerte *carte = FenetreAlerte::carte(
        confirmation, [](bool oui) { ecrire(u"confirmation : "_s + motReponse(oui)); },
        *programme.systeme().planificateur);
    // La seconde de plus laisse les boutons devenir actifs sur l'image.
    co_await capturerHorsEcran(*programme.systeme().planificateur, carte, 1800ms, false);
}

QCoro::Task<> ModeEssai::alerteClavier(ProgrammeEssai &programme)
{
    const CommandesSysteme::Confirmation confirmation = confirmationEteindre();
    ecrire(u"confirmation affichée : « "_s + confirmation.titre + u" »"_s);
    plateforme::Systeme &systeme = programme.systeme();
    plateforme::Annulation jeton;
    // Le guet part tout de suite et tourne pendant que le panneau attend sa réponse.
    QCoro::Task<> guet = attendreClavierAlerte(*systeme.planificateur, jeton);
    // Seule la réponse compte : aucun geste ne part.
    const std::unique_ptr<CommandesSysteme> commandes = EssaiAlfred::commandesSysteme(systeme);
    const bool oui = co_await commandes->confirmerDepuisUneTache(confirmation);
    jeton.annuler();
    co_await std::move(guet);
    ecrire(u"confirmation : "_s + motReponse(oui) + u" (aucune commande exécutée)"_s);
}

QCoro::Task<> ModeEssai::attendreClavierAlerte(plateforme::Planificateur &planificateur,
                                               plateforme::Annulation annulation)
{
    while (!annulation.estAnnulee()) {
        const QWidget *modale = QApplication::activeModalWidget();
        const QWindow *fenetre = modale ? modale->windowHandle() : nullptr;
        // Le cadre se lit sur la fenêtre native : Qt l'y relit du serveur après chaque ConfigureNotify et chaque
        // _NET_FRAME_EXTENTS, quand le widget garde les marges lues la première fois, parfois dans le cadre
        // encore vide (1×1) que le gestionnaire vient de créer. Un cadre qui n'entoure pas encore la fenêtre
        // attend l'événement suivant.
        if (modale && fenetre && modale->isActiveWindow() && fenetre->frameGeometry().contains(fenetre->geometry())) {
            const QScreen *ecran = modale->screen();
            ecrire(u"confirmation au clavier : niveau "_s + QString::number(niveau(*modale)) + u", cadre "_s +
                   cadre(QRectF(fenetre->frameGeometry())) + u" sur l'écran "_s +
                   (ecran ? cadre(QRectF(ecran->geometry())) : cadre(std::nullopt)));
            co_return;
        }
        try {
            co_await planificateur.attendre(250ms, annulation);
        } catch (const plateforme::TacheAnnulee &) {
            // L'annulation se lit en tête de boucle : le guet s'arrête sans rien dire.
        }
    }
}

} // namespace corvane
