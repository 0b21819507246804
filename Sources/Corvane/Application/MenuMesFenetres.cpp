// Les réponses du délégué aux entrées du bloc des fenêtres du menu d'état. Le bloc ne garde rien : il se refait à
// chaque ouverture du menu, si bien que titres et coches suivent les réglages, les écrans et l'inscription à
// l'ouverture de session du moment.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Fenetres/BlocMesFenetres.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Fondations/Journal.h"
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
    const BlocMesFenetres::Reponses reponses{
        .enregistrer = pour(this, [](Delegue &d) { d.enregistrerMesFenetres(); }),
        .remettre =
            [delegue = QPointer<Delegue>(this)](const QUuid &id) {
                if (delegue)
                    delegue->remettreMesFenetres(id);
            },
        .ranger = pour(this, [](Delegue &d) { d.rangerFenetres(); }),
        .remettreAuDemarrage =
            [delegue = QPointer<Delegue>(this)](const std::optional<QUuid> &id) {
                if (delegue)
                    delegue->remettreAuDemarrage(id);
            },
        .reglesAuDemarrage =
            [delegue = QPointer<Delegue>(this)](bool appliquer) {
                if (delegue)
                    delegue->appliquerReglesAuDemarrage(appliquer);
            },
    };
    BlocMesFenetres::ajouter(menu, rangeur.reglages(), rangeur.ecrans(), ouvertureSession(), reponses);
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

void Delegue::appliquerReglesAuDemarrage(bool appliquer)
{
    if (!rangeur_)
        return;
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
