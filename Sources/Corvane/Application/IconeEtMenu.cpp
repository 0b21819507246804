// L'icône de la zone de notification et son menu : l'image suit la conversation de la barre et l'accès qui
// manque au rangeur ; le menu se refait à chaque ouverture, et ses entrées répondent ici.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "Corvane/Socle/TouchesProgramme.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/GestionnaireFenetres.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les places de « , » et de « Q » sur le clavier de référence.
constexpr quint16 codeToucheVirgule = 43;
constexpr quint16 codeToucheQ = 12;

} // namespace

void Delegue::installerElementBarre()
{
    elementBarre_ = std::make_unique<QSystemTrayIcon>();
    elementBarre_->setToolTip(IconeBarre::description());
    mettreAJourIcone(std::nullopt);
    mettreAJourMenu();
    // Un clic sur l'icône ouvre le menu, comme le clic droit.
    connect(elementBarre_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason raison) {
        if (raison == QSystemTrayIcon::Trigger && menuEtat_)
            menuEtat_->popup(QCursor::pos());
    });
    if (plateforme::GestionnaireFenetres::surUnEcran())
        elementBarre_->show();
    // Les touches que le menu montre à côté de « Réglages… » et « Quitter Pimlet ».
    QPointer<Delegue> delegue(this);
    touchesProgramme_ = std::make_unique<TouchesProgramme>(TouchesProgramme::Actions{
        .quitter = &Delegue::quitter,
        .ouvrirReglages =
            [delegue] {
                if (delegue)
                    delegue->ouvrirReglages();
            },
    });
    qCInfo(Journal::general, "icône de la barre des menus posée (image : %d)", int(!elementBarre_->icon().isNull()));
}

void Delegue::mettreAJourMenu()
{
    if (!menuEtat_) {
        menuEtat_ = std::make_unique<QMenu>();
        // Le menu suit l'apparence du bureau, comme la barre et les réglages.
        CharteReglages::habiller(menuEtat_.get());
        // Refait juste avant de s'ouvrir : les entrées suivent l'état du moment.
        connect(menuEtat_.get(), &QMenu::aboutToShow, this, [this] { remplir(*menuEtat_); });
    }
    remplir(*menuEtat_);
    if (elementBarre_ && elementBarre_->contextMenu() != menuEtat_.get())
        elementBarre_->setContextMenu(menuEtat_.get());
}

QString Delegue::touchesOuvrirBarre() const
{
    // Le menu ne nomme la touche d'ouverture que sur la barre d'espace (Alt+Espace, Alt+Maj+Espace) ; rien quand
    // aucune touche n'ouvre la barre.
    if (!raccourci_ || !raccourci_->actuel() || raccourci_->actuel()->codeTouche != quint16(ToucheSpeciale::espace))
        return {};
    return raccourci_->actuel()->libelleAffiche();
}

QList<ElementMenu> Delegue::elementsMenu()
{
    QPointer<Delegue> delegue(this);
    auto action = [delegue](void (Delegue::*membre)()) {
        return [delegue, membre] {
            if (delegue)
                (delegue->*membre)();
        };
    };
    QList<ElementMenu> elements;
    if (rangeur_)
        ajouterMesFenetres(elements, *rangeur_);
    elements.append(ElementMenu::separateur());

    ElementMenu ouvrir;
    ouvrir.titre = Localisation::texte(u"Ouvrir la barre");
    ouvrir.touches = touchesOuvrirBarre();
    ouvrir.action = action(&Delegue::ouvrirBarre);
    elements.append(ouvrir);
    elements.append(ElementMenu::separateur());

    if (rangeur_ && rangeur_->accessibiliteManquante()) {
        ElementMenu acces;
        acces.titre = Localisation::texte(u"Autoriser l'Accessibilité pour ranger vos fenêtres…");
        acces.symbole = u"exclamationmark.triangle"_s;
        acces.action = action(&Delegue::ouvrirFenetres);
        elements.append(acces);
    }
    elements.append(ElementMenu::separateur());

    ElementMenu reglages;
    reglages.titre = Localisation::texte(u"Réglages…");
    // Dans les fenêtres du programme, la touche de commande est Ctrl, comme dans la barre.
    reglages.touches = NomsTouches::libelle({codeToucheVirgule, Raccourci::Modificateurs::commande, u","_s},
                                            NomsTouches::Contexte::barre);
    reglages.action = action(&Delegue::ouvrirReglages);
    elements.append(reglages);
    elements.append(misesAJour_->elementMenu(action(&Delegue::rechercherMisesAJour)));
    elements.append(ElementMenu::separateur());

    ElementMenu quitter;
    quitter.titre = Localisation::texte(u"Quitter Pimlet");
    quitter.touches =
        NomsTouches::libelle({codeToucheQ, Raccourci::Modificateurs::commande, u"q"_s}, NomsTouches::Contexte::barre);
    quitter.action = &Delegue::quitter;
    elements.append(quitter);
    return elements;
}

void Delegue::remplir(QMenu &menu)
{
    garnir(menu, elementsMenu());
}

EtatIconeBarre Delegue::etatIcone(const std::optional<ModeleBarre::Conversation> &conversation,
                                  bool accessibiliteManquante)
{
    // Une conversation en cours ou pas encore vue passe devant l'accès qui manque au rangeur.
    if (conversation) {
        using Cas = ModeleBarre::Conversation::Etat::Cas;
        switch (conversation->etat.cas) {
        case Cas::attente:
        case Cas::envoi:
            return EtatIconeBarre::attente;
        case Cas::reponse:
            if (!conversation->vue)
                return EtatIconeBarre::reponseNonVue;
            break;
        case Cas::erreur:
            if (!conversation->vue)
                return EtatIconeBarre::erreurNonVue;
            break;
        }
    }
    return accessibiliteManquante ? EtatIconeBarre::accessibiliteManquante : EtatIconeBarre::rien;
}

void Delegue::mettreAJourIcone(const std::optional<ModeleBarre::Conversation> &conversation)
{
    etatIcone_ = etatIcone(conversation, rangeur_ && rangeur_->accessibiliteManquante());
    if (elementBarre_)
        elementBarre_->setIcon(IconeBarre::image(etatIcone_));
}

void Delegue::quitter()
{
    QCoreApplication::quit();
}

void Delegue::ouvrirBarre()
{
    if (controleur_)
        controleur_->afficher();
}

void Delegue::ouvrirReglages()
{
    afficherReglages(std::nullopt, true);
}

void Delegue::ouvrirFenetres()
{
    afficherReglages(OngletReglages::fenetres, true);
}

void Delegue::rechercherMisesAJour()
{
    misesAJour_->rechercher();
}

} // namespace corvane
