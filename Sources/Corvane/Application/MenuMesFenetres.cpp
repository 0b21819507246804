// Le bloc des fenêtres en tête du menu d'état, et les réponses du délégué à ses entrées. Le bloc ne garde rien :
// il se refait à chaque ouverture du menu, si bien que titres et coches suivent les réglages, les écrans et
// l'inscription à l'ouverture de session du moment.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Fenetres/EditionsSetups.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Session.h"
#include "Plateforme/Systeme.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Une action du menu qui ne fait rien quand le délégué est parti.
template <typename Faire>
std::function<void()> pour(Delegue *delegue, Faire faire)
{
    return [delegue = QPointer<Delegue>(delegue), faire = std::move(faire)] {
        if (delegue)
            faire(*delegue);
    };
}

} // namespace

void Delegue::ajouterMesFenetres(QList<ElementMenu> &menu, PortRangeur &rangeur)
{
    menu.append(ElementMenu::section(Localisation::texte(u"Mes fenêtres")));

    ElementMenu enregistrer;
    enregistrer.titre = Localisation::texte(u"Enregistrer mes fenêtres…");
    enregistrer.sousTitre = Localisation::texte(u"Leur place sur vos écrans, avec leurs applis et leurs pages");
    enregistrer.action = pour(this, [](Delegue &d) { d.enregistrerMesFenetres(); });
    menu.append(enregistrer);

    const ReglagesFenetres &reglages = rangeur.reglages();
    const QList<EcranDecrit> ecrans = rangeur.ecrans();
    const bool inscrit = ouvertureSession();
    const bool regles = MenuFenetres::reglesVisibles(reglages);

    if (!reglages.setups.isEmpty())
        menu.append(elementRemettre(reglages.setups));
    if (regles)
        menu.append(elementRanger(reglages, ecrans));
    if (!reglages.setups.isEmpty())
        menu.append(elementDemarrage(reglages, ecrans, inscrit));
    if (regles) {
        ElementMenu reglesAuDemarrage;
        reglesAuDemarrage.titre = Localisation::texte(u"Au démarrage du Mac : appliquer mes règles");
        reglesAuDemarrage.coche = MenuFenetres::reglesAuDemarrage(reglages, inscrit);
        reglesAuDemarrage.action =
            pour(this, [coche = reglesAuDemarrage.coche](Delegue &d) { d.basculerReglesAuDemarrage(coche); });
        menu.append(reglesAuDemarrage);
    }
}

ElementMenu Delegue::elementRemettre(const QList<Setup> &setups)
{
    ElementMenu element;
    element.titre = Localisation::texte(u"Remettre mes fenêtres");
    if (setups.size() == 1) {
        element.sousTitre = Localisation::texte(u"Espace de travail « %1 »").arg(setups.first().nom);
        element.action = pour(this, [id = setups.first().id](Delegue &d) { d.remettreMesFenetres(id); });
        return element;
    }
    for (const Setup &setup : setups) {
        ElementMenu espace;
        // Le nom tel que l'utilisateur l'a donné.
        espace.titre = setup.nom;
        espace.action = pour(this, [id = setup.id](Delegue &d) { d.remettreMesFenetres(id); });
        element.sousMenu.append(espace);
    }
    return element;
}

ElementMenu Delegue::elementRanger(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans)
{
    ElementMenu element;
    element.titre = Localisation::texte(u"Ranger mes fenêtres");
    const std::optional<Setup> suivi = MenuFenetres::espaceDuRangement(reglages, ecrans);
    element.sousTitre = suivi ? Localisation::texte(u"Selon « %1 » et vos règles").arg(suivi->nom)
                              : Localisation::texte(u"Selon vos règles");
    element.action = pour(this, [](Delegue &d) { d.rangerFenetres(); });
    return element;
}

ElementMenu Delegue::elementDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans,
                                      bool ouvertureSession)
{
    if (reglages.setups.size() == 1) {
        const Setup &setup = reglages.setups.first();
        ElementMenu element;
        element.titre = Localisation::texte(u"Au démarrage du Mac : remettre « %1 »").arg(setup.nom);
        element.coche = MenuFenetres::remisAuDemarrage(setup, reglages, ecrans, ouvertureSession);
        element.action =
            pour(this, [coche = element.coche, id = setup.id](Delegue &d) { d.basculerDemarrage(coche, id); });
        return element;
    }
    ElementMenu element;
    element.titre = Localisation::texte(u"Au démarrage du Mac");
    bool unCoche = false;
    for (const Setup &setup : reglages.setups) {
        ElementMenu espace;
        espace.titre = Localisation::texte(u"Remettre « %1 »").arg(setup.nom);
        espace.coche = MenuFenetres::remisAuDemarrage(setup, reglages, ecrans, ouvertureSession);
        unCoche = unCoche || espace.coche;
        espace.action = pour(this, [id = setup.id](Delegue &d) { d.choisirDemarrage(id); });
        element.sousMenu.append(espace);
    }
    element.sousMenu.append(ElementMenu::separateur());
    ElementMenu rien;
    rien.titre = Localisation::texte(u"Ne rien remettre");
    rien.coche = !unCoche;
    rien.action = pour(this, [](Delegue &d) { d.choisirDemarrage(std::nullopt); });
    element.sousMenu.append(rien);
    return element;
}

void Delegue::enregistrerMesFenetres()
{
    executer(u"fenetres.enregistrer"_s);
}

void Delegue::remettreMesFenetres(const std::optional<QUuid> &id)
{
    if (id)
        executer(u"espaces.lancer."_s + id->toString(QUuid::WithoutBraces).toUpper());
}

void Delegue::rangerFenetres()
{
    executer(u"fenetres.ranger"_s);
}

void Delegue::basculerDemarrage(bool coche, const std::optional<QUuid> &id)
{
    remettreAuDemarrage(coche ? std::nullopt : id);
}

void Delegue::choisirDemarrage(const std::optional<QUuid> &id)
{
    remettreAuDemarrage(id);
}

void Delegue::remettreAuDemarrage(const std::optional<QUuid> &id)
{
    if (!rangeur_)
        return;
    // Pour les écrans branchés à cet instant seulement : d'autres écrans gardent leur choix.
    const QList<EcranDecrit> ecrans = rangeur_->ecrans();
    // Refusé en lecture seule : le rangeur publie son rapport, la ligne du journal s'écrit quand même.
    (void)rangeur_->modifier([&](ReglagesFenetres &reglages) { reglages.remettreAuDemarrage(id, ecrans); });
    qCInfo(Journal::fenetres, "au démarrage du Mac : %s remis", id ? "un espace" : "rien");
    if (id)
        inscrireOuvertureSession();
}

void Delegue::basculerReglesAuDemarrage(bool coche)
{
    if (!rangeur_)
        return;
    const bool appliquer = !coche;
    (void)rangeur_->modifier([appliquer](ReglagesFenetres &reglages) { reglages.reglesAuDemarrage = appliquer; });
    qCInfo(Journal::fenetres, "au démarrage du Mac : règles %s", appliquer ? "appliquées" : "non appliquées");
    if (appliquer)
        inscrireOuvertureSession();
}

bool Delegue::ouvertureSession() const
{
    return systeme_.session && systeme_.session->elementDeSessionInscrit();
}

void Delegue::inscrireOuvertureSession()
{
    if (ouvertureSession())
        return;
    if (etatReglages_)
        etatReglages_->reglerOuvertureSession(true);
    // Toujours pas inscrit : l'interrupteur et son message sont sur l'onglet général.
    if (!ouvertureSession())
        afficherReglages(OngletReglages::general, true);
}

} // namespace corvane
