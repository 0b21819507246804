#pragma once

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Barre/EntourageMuet.h"
#include "Corvane/Barre/LigneResultat.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/ReglesPanneau.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Retenue.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "Plateforme/Simule/AvertisseurSimule.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Simule/MontreurFichiersSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/RechercheMetadonneesSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace essais {

using namespace std::chrono_literals;

// Un relais d'assistant joué par l'essai : chaque envoi prend `dureeEnvoi` de temps virtuel et rend la
// réponse préparée (par défaut « d-1 », « d-2 » …) ; chaque lecture d'état rend le prochain état préparé pour
// la demande, « en_attente » quand il n'y en a plus.
class ConnecteurJoue final : public corvane::AgentConnector
{
public:
    using Issue = std::variant<corvane::EtatDemande, std::exception_ptr>;

    explicit ConnecteurJoue(plateforme::TempsVirtuel &temps)
        : temps_(temps)
    {}

    const corvane::Agent &agent() const override { return agent_; }

    QCoro::Task<corvane::DemandeID> envoyer(QString texte, plateforme::Annulation annulation) override
    {
        questions.append(texte);
        const int numero = int(questions.size());
        std::optional<std::exception_ptr> echec;
        if (!echecsEnvoi.empty()) {
            echec = echecsEnvoi.front();
            echecsEnvoi.pop_front();
        }
        co_await temps_.attendre(dureeEnvoi, annulation);
        if (echec && *echec)
            std::rethrow_exception(*echec);
        co_return corvane::DemandeID(QStringLiteral("d-%1").arg(numero));
    }

    QCoro::Task<corvane::EtatDemande> etat(corvane::DemandeID demande, plateforme::Annulation) override
    {
        lectures.append(demande.valeur);
        auto &file = etats[demande.valeur];
        if (file.empty())
            co_return corvane::EtatDemande::enAttente();
        Issue issue = file.front();
        file.pop_front();
        if (auto *erreur = std::get_if<std::exception_ptr>(&issue))
            std::rethrow_exception(*erreur);
        co_return std::get<corvane::EtatDemande>(issue);
    }

    plateforme::Duree dureeEnvoi = 100ms;
    // Un pointeur nul : l'envoi réussit.
    std::deque<std::exception_ptr> echecsEnvoi;
    QHash<QString, std::deque<Issue>> etats;
    QStringList questions;
    QStringList lectures;

private:
    plateforme::TempsVirtuel &temps_;
    corvane::Agent agent_ = corvane::Agent::talvir();
};

// La barre sans écran : le modèle branché sur les doubles simulés et des enregistreurs à la place de ce que
// le délégué et le contrôleur lui donnent. L'essai tape du texte et des touches, puis lit les sections, la
// ligne choisie et ce qui a été lancé.
class PiloteBarre
{
public:
    plateforme::TempsVirtuel temps;
    plateforme::DefautsMemoire defauts;
    plateforme::RechercheMetadonneesSimulee recherche;
    plateforme::EspaceTravailSimule espace;
    plateforme::PressePapiersSimule pressePapiers;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::MontreurFichiersSimule montreur;
    plateforme::AvertisseurSimule avertisseur;
    corvane::Preferences preferences{defauts};

    QList<corvane::ElementAppli> applisLues;
    QList<corvane::ElementPage> pagesLues;
    corvane::SourceApplis applis{temps, [this](corvane::LangueInterface) { return applisLues; }};
    corvane::SourcePagesWeb pages{preferences, temps, [this](const QSet<corvane::SourcePages> &, const QDateTime &) {
                                      return corvane::LecturePages{pagesLues, {}};
                                  }};
    ConnecteurJoue connecteur{temps};
    // Détruite juste après le modèle : un tour de plus laisse finir les tâches qu'il a annulées.
    struct DernierTour
    {
        plateforme::TempsVirtuel &temps;
        ~DernierTour() { temps.avancer(plateforme::Duree::zero()); }
    } dernierTour{temps};
    corvane::ModeleBarre modele{
        corvane::Agent::talvir(),
        connecteur,
        applis,
        pages,
        {temps, temps, defauts, recherche, espace, pressePapiers, catalogue, montreur, avertisseur},
        entourage()};

    // Ce que le délégué donnerait : les commandes passent par une table, à une seule place.
    corvane::TableCommandes table;
    QList<corvane::ElementCommande> commandes;
    // Combien de fois la table a demandé les commandes.
    int commandesLues = 0;
    QList<corvane::RaccourciPerso> raccourcis;
    QList<corvane::TexteRapide> textes;
    corvane::Apprentissage apprentissage;

    // Ce que la barre a fait.
    bool affichee = true;
    int fermetures = 0;
    QList<std::pair<QString, QString>> retenus;
    QStringList commandesLancees;
    // La fin de chaque commande lancée : l'essai l'appelle quand la commande est « faite ».
    QList<std::function<void()>> finsCommandes;
    QList<std::optional<corvane::OngletReglages>> reglages;
    QList<corvane::TexteRapide> colles;
    QList<std::optional<corvane::Resultat>> creations;
    int ouverturesDites = 0;
    // Les titres des lignes que le bureau n'a pas ouvertes, dans l'ordre des avis.
    QStringList ouverturesImpossibles;
    QStringList lancementsImpossibles;
    // Les fermetures comptées à chaque collage.
    QList<int> fermeturesAuxCollages;

    // Des enregistreurs à la place de ce que le délégué donne ; la barre n'en appelle aucun en se construisant.
    corvane::ModeleBarre::Entourage entourage()
    {
        corvane::ModeleBarre::Entourage e = entourageMuet();
        e.executerCommande = [this](const QString &id, std::function<void()> fin) {
            commandesLancees.append(id);
            finsCommandes.append(std::move(fin));
        };
        e.raccourcisPerso = [this] { return raccourcis; };
        e.apprentissage = [this] { return &apprentissage; };
        e.retenirChoix = [this](const QString &saisie, const QString &id) {
            retenus.append({saisie, id});
            apprentissage.retenir(saisie, id, temps.maintenant());
        };
        e.creerRaccourci = [this](const std::optional<corvane::Resultat> &r) { creations.append(r); };
        e.textesRapides = [this] { return textes; };
        e.collerTexteRapide = [this](const corvane::TexteRapide &t) {
            colles.append(t);
            fermeturesAuxCollages.append(fermetures);
        };
        e.quandOuverte = [this] { ++ouverturesDites; };
        e.ouvertureImpossible = [this](const corvane::Resultat &ligne, const std::optional<corvane::Adresse> &,
                                       const plateforme::RefusOuverture &) {
            ouverturesImpossibles.append(corvane::LigneResultat::titre(ligne));
        };
        e.lancementImpossible = [this](const QString &titre) { lancementsImpossibles.append(titre); };
        return e;
    }

    // Une vraie fenêtre de la barre se branchera sur le modèle : le pilote ne tient pas sa place.
    struct FenetreDeLEssai
    {};
    static constexpr FenetreDeLEssai fenetreDeLEssai{};

    explicit PiloteBarre(FenetreDeLEssai)
    {
        placeCommandes = table.ajouter([this] {
            ++commandesLues;
            return commandes;
        });
        modele.lireCommandes(table);
    }

    // Le pilote tient lieu de fenêtre de la barre : il compte les fermetures et les réglages demandés.
    PiloteBarre()
        : PiloteBarre(fenetreDeLEssai)
    {
        modele.brancherAffichage({
            .fermer =
                [this] {
                    affichee = false;
                    ++fermetures;
                },
            .estAffichee = [this] { return affichee; },
            .ouvrirReglages =
                [this](std::optional<corvane::OngletReglages> onglet) {
                    affichee = false;
                    reglages.append(onglet);
                },
        });
    }

    // Les lectures de fond lisent les listes du pilote : elles finissent avant qu'il ne disparaisse.
    ~PiloteBarre()
    {
        attendre([this] { return !applis.lectureEnCours() && !pages.lectureEnCours(); });
    }

    // Range un catalogue comme s'il venait d'être lu.
    void chargerApplis(QList<corvane::ElementAppli> liste)
    {
        applisLues = std::move(liste);
        bool rangee = false;
        auto lien = QObject::connect(&applis, &corvane::SourceApplis::listeRangee, [&] { rangee = true; });
        temps.avancer(std::chrono::minutes(2));
        applis.rafraichirSiBesoin(corvane::LangueInterface::fr);
        attendre([&] { return rangee; });
        QObject::disconnect(lien);
    }

    // Vingt applications, de « Tiroir 0 » à « Tiroir 19 » : la liste de « tiroir » ne tient pas.
    void chargerTiroirs()
    {
        QList<corvane::ElementAppli> liste;
        for (int i = 0; i < 20; ++i) {
            const QString titre = QStringLiteral("Tiroir %1").arg(i);
            liste.append(
                {corvane::Adresse::depuisChemin(QStringLiteral("/opt/tiroir%1.desktop").arg(i)), titre, {titre}});
        }
        chargerApplis(std::move(liste));
    }

    void chargerPages(QList<corvane::ElementPage> liste)
    {
        pagesLues = std::move(liste);
        bool rangee = false;
        auto lien = QObject::connect(&pages, &corvane::SourcePagesWeb::lectureRangee, [&] { rangee = true; });
        pages.rafraichirSiBesoin(true);
        attendre([&] { return rangee; });
        QObject::disconnect(lien);
    }

    // Tape le texte lettre après lettre à la suite de la saisie.
    void taper(const QString &texte)
    {
        for (const QChar c : texte)
            modele.modifierSaisie(modele.saisie() + c);
    }

    void effacerTout() { modele.modifierSaisie(QString()); }

    // Les commandes changent, comme quand un propriétaire refait ses lignes : la barre se recompose.
    void publierCommandes(QList<corvane::ElementCommande> liste)
    {
        commandes = std::move(liste);
        table.refaire(placeCommandes);
    }

    // Nomme un espace de travail ; la lecture des onglets rend `nombre` pages de Chrome au bout de 10 ms de
    // temps virtuel. Rien n'est enregistré.
    void nommerAvecPages(int nombre, const QString &propose = QStringLiteral("Nom"))
    {
        corvane::OngletsNavigateurs::Lecture lecture;
        for (int i = 0; i < nombre; ++i)
            lecture.pages.append({*corvane::Adresse::analyser(QStringLiteral("https://p%1.fr/").arg(i)),
                                  {},
                                  QStringLiteral("com.google.Chrome")});
        modele.demanderNom(
            propose, [](const QString &) { return std::nullopt; },
            [this, lecture] { return lireApres(temps, 10ms, lecture); },
            [](const QString &, const QList<corvane::PageSetup> &, const QStringList &) {});
    }

    static QCoro::Task<corvane::OngletsNavigateurs::Lecture>
    lireApres(plateforme::TempsVirtuel &temps, plateforme::Duree delai, corvane::OngletsNavigateurs::Lecture lecture)
    {
        co_await temps.attendre(delai);
        co_return lecture;
    }

    // Une touche du panneau, avec ses modificateurs.
    bool touche(corvane::ToucheSpeciale code, bool commande = false, bool option = false, bool majuscule = false)
    {
        corvane::ReglesPanneau::Touche t;
        t.code = quint16(code);
        t.commande = commande;
        t.option = option;
        t.majuscule = majuscule;
        return appuyer(t);
    }

    bool appuyer(const corvane::ReglesPanneau::Touche &t)
    {
        const auto action = corvane::ReglesPanneau::traiter(t, modele.mode());
        return corvane::ReglesPanneau::appliquer(
            action, modele,
            [this] {
                affichee = false;
                ++fermetures;
            },
            [this](std::optional<corvane::OngletReglages> onglet) { reglages.append(onglet); });
    }

    void ouvrir()
    {
        modele.ouverture();
        affichee = true;
    }

    // Les identités des lignes, dans l'ordre de l'affichage.
    QStringList lignes() const
    {
        QStringList ids;
        for (const auto &r : modele.resultats())
            ids.append(r.id());
        return ids;
    }

    QList<corvane::GenreSection> genres() const
    {
        QList<corvane::GenreSection> liste;
        for (const auto &s : modele.sections())
            liste.append(s.genre);
        return liste;
    }

    QString choisie() const
    {
        const auto r = modele.resultatSelectionne();
        return r ? r->id() : QString();
    }

private:
    corvane::TableCommandes::Place placeCommandes = 0;
};

} // namespace essais
