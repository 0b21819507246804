#pragma once

#include "Corvane/Socle/TableCommandes.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/SurveillanceFrappe.h"
#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "Plateforme/Clavier.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Le magasin des textes rapides : le carnet lu à la création et réécrit après chaque changement, la
// décision d'écouter la frappe, le collage des textes reconnus ou choisis dans la barre, et l'état de
// l'éditeur des réglages. Modifiable ou en lecture seule se décide à la création. Fil principal.
class TextesRapides final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView nomCarnet = u"textes-rapides.json";
    // Entre le choix d'un texte dans la barre et son collage : la barre a le temps de rendre la main.
    static constexpr std::chrono::milliseconds delaiCollageBarre{150};
    // Après un avis de changement de confiance, avant de la relire.
    static constexpr std::chrono::milliseconds delaiConfiance{1000};

    // `ecouter` faux : la frappe n'est jamais surveillée (mode de vérification). Les ports et le
    // planificateur doivent survivre au magasin ; le colleur est partagé avec qui colle aussi.
    TextesRapides(QString dossier, bool ecouter, plateforme::Clavier &clavier, std::shared_ptr<ColleurTexte> colleur,
                  plateforme::Planificateur &planificateur, const plateforme::Horloge &horloge,
                  QObject *parent = nullptr);
    ~TextesRapides() override;

    const QString &dossier() const { return dossier_; }
    const CarnetTextesRapides &carnet() const { return carnet_; }
    bool lectureSeule() const { return lectureSeule_; }
    const std::optional<QString> &message() const { return message_; }
    const std::optional<TexteRapide> &fiche() const { return fiche_; }
    const std::optional<TexteRapide> &ficheEnAttente() const { return ficheEnAttente_; }
    bool accessibilite() const { return accessibilite_; }
    bool ecoute() const { return ecoute_; }
    bool ecouteAutorisee() const { return ecouteAutorisee_; }
    SurveillanceFrappe &surveillance() { return *surveillance_; }

    // Remplace le test de confiance (le mode de vérification le met à vrai) ; rien : le vrai test.
    void definirAccessibiliteEssai(std::optional<bool> confiance) { accessibiliteEssai_ = confiance; }
    // L'éditeur change le mot et le texte de la fiche en place.
    void definirFiche(std::optional<TexteRapide> fiche);
    // La fenêtre des réglages garde les changements de l'éditeur : plus rien n'attend.
    void garderChangements() { definirFicheEnAttente(std::nullopt); }

    // Faux sans fiche ; sinon, si la fiche diffère de ce qui est rangé.
    bool ficheModifiee() const;
    // La fiche avec l'interrupteur du texte rangé du même identifiant : un changement fait dans la
    // liste pendant l'édition reste.
    std::optional<TexteRapide> ficheAEnregistrer() const;
    // Pas de confiance, alors que le carnet tient au moins un texte.
    bool autorisationManquante() const;
    // La confiance du moment (celle de la vérification quand elle est imposée), sans la publier.
    bool confiance() const;

    // Relit la confiance, puis écoute ou s'arrête.
    void mettreAJourEcoute();
    // Colle un texte choisi dans la barre, 0,15 s plus tard ; sans confiance, le copie seulement.
    void collerDepuisLaBarre(const TexteRapide &texte);

    // Rien quand c'est fait (même si l'écriture a échoué : le message le dit), sinon l'erreur à montrer.
    [[nodiscard]] std::optional<ErreurTexteRapide> enregistrer(const TexteRapide &texte);
    void supprimer(const QUuid &id);
    void activer(const QUuid &id, bool actif);

    void montrer(const TexteRapide &texte);
    void annulerFiche();
    void abandonnerChangements();
    [[nodiscard]] std::optional<ErreurTexteRapide> enregistrerFiche();

    // La commande « textes-rapides.nouveau » de la barre, dans la langue du moment.
    static ElementCommande elementNouveau();
    // L'inscrit dans la table : un brouillon actif, sauf en lecture seule, puis `montrer` ouvre l'onglet des textes.
    void inscrireCommandes(TableCommandes &table, std::function<void()> montrer);

Q_SIGNALS:
    void carnetChange();
    void lectureSeuleChangee();
    void messageChange();
    void ficheChangee();
    void ficheEnAttenteChangee();
    void accessibiliteChangee();
    void ecouteChangee();

private:
    QString cheminCarnet() const;
    CarnetTextesRapides lireCarnet();
    void ecrireCarnet();
    void definirCarnet(CarnetTextesRapides carnet);
    void definirMessage(std::optional<QString> message);
    void definirFicheEnAttente(std::optional<TexteRapide> fiche);

    QString dossier_;
    plateforme::Clavier &clavier_;
    std::shared_ptr<ColleurTexte> colleur_;
    plateforme::Planificateur &planificateur_;
    const plateforme::Horloge &horloge_;
    CarnetTextesRapides carnet_;
    bool lectureSeule_ = false;
    std::optional<QString> message_;
    std::optional<TexteRapide> fiche_;
    std::optional<TexteRapide> ficheEnAttente_;
    bool accessibilite_ = false;
    bool ecoute_ = false;
    bool ecouteAutorisee_ = false;
    std::optional<bool> accessibiliteEssai_;
    std::unique_ptr<SurveillanceFrappe> surveillance_;
    std::optional<plateforme::Clavier::Jeton> observateurAccessibilite_;
};

} // namespace corvane
