#pragma once

#include "Corvane/Fenetres/RangeurFenetres.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/BureauSimule.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/InactiviteSimulee.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QTemporaryDir>

#include <memory>

namespace essais {

// Le rangeur sur le serveur de fenêtres, le bureau et les services simulés, en temps virtuel et en français.
struct BaseRangeur
{
    corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
    QTemporaryDir dossier;
    plateforme::TempsVirtuel temps;
    plateforme::ServeurFenetresSimule serveur{temps};
    plateforme::DefautsMemoire defauts;
    plateforme::InactiviteSimulee inactivite{temps};
    plateforme::ActivationSimulee activation;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::BureauSimule bureau;
    // Les onglets des navigateurs, quand le banc les lit.
    corvane::OngletsNavigateurs *onglets = nullptr;
    std::unique_ptr<corvane::RangeurFenetres> rangeur;
    int montres = 0;
    int enregistrementsDemandes = 0;

    // Personne n'a tapé depuis longtemps.
    BaseRangeur() { inactivite.derniereFrappe.reset(); }

    QString chemin(const QString &nom = QStringLiteral("fenetres.json")) const { return dossier.filePath(nom); }

    corvane::RangeurFenetres &creer()
    {
        rangeur = std::make_unique<corvane::RangeurFenetres>(
            chemin(),
            corvane::RangeurFenetres::Services{serveur, defauts, temps, temps, inactivite, activation, catalogue,
                                               bureau, onglets},
            corvane::PortRangeur::Demandes{.montrer = [this] { ++montres; },
                                           .demanderEnregistrement = [this] { ++enregistrementsDemandes; }});
        return *rangeur;
    }

    // Des réglages posés comme si l'utilisateur les avait faits.
    corvane::RangeurFenetres &creer(const corvane::ReglagesFenetres &reglages)
    {
        reglages.ecrire(chemin());
        return creer();
    }
};

} // namespace essais
