#pragma once

#include "Corvane/Application/Delegue.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Essai/SortieEssai.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Retenue.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace essais {

// Le programme sur le système simulé, au temps virtuel, en français, prêt à jouer une vérification.
struct BancEssai
{
    corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
    QTemporaryDir dossier;
    plateforme::Systeme systeme = plateforme::systemeSimule();
    corvane::Preferences preferences{*systeme.defauts};
    // Le programme que joue la vérification : le vrai délégué, assemblé seulement quand une étape le démarre.
    std::unique_ptr<corvane::ProgrammeEssai> programme = std::make_unique<corvane::ProgrammeEssai>(
        systeme, [this](const corvane::PortApplication::Parametres &parametres) {
            return std::make_unique<corvane::Delegue>(systeme, preferences, parametres);
        });

    // Les lectures de fond des sources lisent le système simulé : elles finissent avant qu'il ne parte.
    ~BancEssai()
    {
        attendre([this] { return !lecturesEnCours(); });
        programme.reset();
        temps().avancer(plateforme::Duree::zero());
    }

    plateforme::TempsVirtuel &temps() { return static_cast<plateforme::TempsVirtuel &>(*systeme.horloge); }
    // Le programme démarré par l'étape, ou rien.
    corvane::PortApplication *demarre() const { return programme->demarre(); }
    bool lecturesEnCours() const
    {
        return demarre() && (demarre()->applis().lectureEnCours() || demarre()->pagesWeb().lectureEnCours());
    }

    struct Issue
    {
        QStringList lignes;
        std::exception_ptr erreur;
        // Le temps virtuel passé jusqu'à la fin.
        plateforme::Duree duree{};
    };

    // Lance la tâche (qui part aussitôt créée) et la mène jusqu'au bout, la sortie standard détournée dès avant, le
    // temps virtuel avançant par pas de 100 ms une fois les lectures de fond (au temps réel) rendues.
    Issue mener(const std::function<QCoro::Task<>()> &lancer)
    {
        SortieDetournee sortie;
        bool fini = false;
        std::exception_ptr erreur;
        const plateforme::Duree debut = temps().depuisDemarrage();
        [](QCoro::Task<> tache, bool &fini, std::exception_ptr &erreur) -> QCoro::Task<> {
            try {
                co_await std::move(tache);
            } catch (...) {
                erreur = std::current_exception();
            }
            fini = true;
        }(lancer(), fini, erreur);
        const bool arrive = attendre([&] {
            if (!fini && !lecturesEnCours())
                temps().avancer(std::chrono::milliseconds(100));
            return fini;
        });
        sortie.rendre();
        EXPECT_TRUE(arrive);
        return {sortie.lignes(), erreur, temps().depuisDemarrage() - debut};
    }

    // Une ligne de commande du mode de vérification (sans le nom du programme), jouée jusqu'au bout.
    Issue jouer(const QString &ligne)
    {
        const std::optional<corvane::ModeEssai> mode =
            corvane::ModeEssai::depuis(QStringList{QStringLiteral("pimlet")} + ligne.split(u' ', Qt::SkipEmptyParts));
        EXPECT_TRUE(mode) << ligne.toStdString();
        if (!mode)
            return {};
        return mener([&] { return mode->executer(*programme); });
    }
};

} // namespace essais
