// Nommer un espace de travail : la permission de piloter les navigateurs ouverts, puis la barre en mode nom, qui
// fait enregistrer l'espace par le rangeur.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"

#include <QPointer>

namespace corvane {

namespace {

// La lecture des onglets, le rangeur tenu faiblement.
QCoro::Task<OngletsNavigateurs::Lecture> lireOnglets(QPointer<PortRangeur> rangeur)
{
    if (!rangeur)
        co_return OngletsNavigateurs::Lecture{};
    co_return co_await rangeur->lireOnglets();
}

// La fin de `demanderNomDEspace` : l'autorisation de piloter les navigateurs, puis la barre en mode nom.
QCoro::Task<> nommerEspace(QPointer<Delegue> delegue, std::function<QCoro::Task<>()> autoriser,
                           QPointer<PortRangeur> rangeur, std::function<void()> pret)
{
    co_await autoriser();
    if (!delegue)
        co_return;
    pret();
    if (!rangeur)
        co_return;
    delegue->controleur().afficher();
    delegue->modele().demanderNom(
        rangeur->nomPropose(),
        [rangeur](const QString &nom) -> std::optional<QString> {
            if (!rangeur)
                return std::nullopt;
            const std::optional<Setup> existant = ChoixSetup::nomme(nom, rangeur->reglages().setups);
            return existant ? std::optional<QString>(existant->nom) : std::nullopt;
        },
        [rangeur] { return lireOnglets(rangeur); },
        [rangeur](const QString &nom, const QList<PageSetup> &pages, const QStringList &refuses) {
            if (rangeur)
                rangeur->confier(&PortRangeur::enregistrer, nom, pages, refuses);
        });
}

} // namespace

void Delegue::demanderNomDEspace(PortRangeur &rangeur)
{
    if (!controleur_ || nomEnPreparation_)
        return;
    nomEnPreparation_ = true;
    QPointer<Delegue> delegue(this);
    nommerEspace(delegue, autoriserNavigateurs_, &rangeur, [delegue] {
        if (delegue)
            delegue->nomEnPreparation_ = false;
    });
}

} // namespace corvane
