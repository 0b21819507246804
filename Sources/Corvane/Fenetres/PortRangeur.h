#pragma once

#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "CorvaneCore/Fenetres/FichierReglagesFenetres.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fenetres/Setups.h"
#include "CorvaneCore/Fondations/Branchement.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace corvane {

// Ce que le délégué demande au rangeur de fenêtres : ses réglages publiés, les écrans, ses travaux. Le rangeur
// (`RangeurFenetres`) se branche derrière ; les essais du délégué en jouent un. Fil principal.
class PortRangeur : public QObject
{
    Q_OBJECT

public:
    // Ce que le délégué donne au rangeur, tout à la construction : montrer la page des espaces, demander qu'on
    // enregistre un espace.
    struct Demandes
    {
        Branchement<void()> montrer;
        Branchement<void()> demanderEnregistrement;
    };

    explicit PortRangeur(Demandes demandes, QObject *parent = nullptr)
        : QObject(parent)
        , demandes_(std::move(demandes))
    {}

    // Les demandes d'un rangeur sans délégué (le mode de vérification, un banc) : rien ne se montre ni ne
    // s'enregistre.
    static Demandes sansDelegue()
    {
        return {.montrer = [] {}, .demanderEnregistrement = [] {}};
    }

    // Le rapport de la dernière action, montré à l'utilisateur.
    struct Rapport
    {
        QString titre;
        QStringList lignes;
        QStringList problemes;
        // Proposer le guide de Telegram Desktop.
        bool guideTelegram = false;
        // Rien ne s'est fait (refus, lecture ou écriture manquée) : l'avis le dit en échec, problèmes ou non.
        bool echec = false;

        bool operator==(const Rapport &) const = default;
    };

    static constexpr QStringView nomFichier = u"fenetres.json";

    virtual const ReglagesFenetres &reglages() const = 0;
    // Le dernier rapport ; les pages des réglages le montrent en tête.
    virtual const std::optional<Rapport> &rapport() const = 0;
    // Aucun changement n'est écrit : fichier d'une version plus récente, ou illisible resté en place.
    virtual bool lectureSeule() const = 0;
    // Le seul moyen de changer les réglages ; refusé en lecture seule.
    virtual FichierReglagesFenetres::Issue modifier(const std::function<void(ReglagesFenetres &)> &changement) = 0;
    virtual QList<EcranDecrit> ecrans() const = 0;
    virtual bool enCours() const = 0;
    virtual void definirEnCours(bool enCours) = 0;
    virtual int tachesEnCours() const = 0;
    // Un rangement, ou un travail qui tourne : les pages coupent alors leurs commandes.
    bool occupe() const { return enCours() || tachesEnCours() > 0; }
    virtual bool accessibiliteManquante() const = 0;
    virtual void definirAccessibiliteManquante(bool manquante) = 0;
    // Le nom offert pour enregistrer un espace : celui en cours, sinon un nom libre tiré de « Mon bureau ».
    virtual QString nomPropose() const = 0;
    // Le nom retenu dans les réglages, sinon celui de l'application installée, sinon l'identifiant.
    virtual QString nomAppli(const QString &appli) const = 0;
    // Les applications ouvertes qui peuvent avoir des fenêtres, dans l'ordre du bureau.
    virtual QList<AppliOuverte> applisOuvertes() const = 0;
    // La version de Telegram Desktop installée, telle qu'il la déclare ; rien quand il n'est pas installé ou ne la
    // dit pas. Un rangeur joué n'en connaît pas.
    virtual std::optional<QString> versionTelegram() const { return std::nullopt; }

    // Lance un travail sur le fil principal, compté dans `tachesEnCours` tant qu'il tourne ; rend la main
    // aussitôt.
    virtual void enTache(std::function<QCoro::Task<>()> travail) = 0;

    // Confie un travail aux tâches : une fonction du rangeur et ses arguments, gardés par valeur. Le rangeur est
    // tenu faiblement ; parti, il n'est plus touché.
    template <typename... Parametres, typename... Valeurs>
    void confier(QCoro::Task<> (PortRangeur::*travail)(Parametres...), Valeurs... valeurs)
    {
        enTache([rangeur = QPointer<PortRangeur>(this), travail, valeurs...]() -> QCoro::Task<> {
            if (rangeur)
                co_await (rangeur.data()->*travail)(valeurs...);
        });
    }
    // Range selon l'espace en cours ou les règles ; jamais deux rangements à la fois.
    void confierRangement()
    {
        enTache([rangeur = QPointer<PortRangeur>(this)]() -> QCoro::Task<> {
            if (!rangeur || rangeur->enCours())
                co_return;
            rangeur->definirEnCours(true);
            co_await rangeur->rangerSansVerrou(std::nullopt, false, false, {});
            if (rangeur)
                rangeur->definirEnCours(false);
        });
    }

    // Les travaux.
    virtual QCoro::Task<> rangerSansVerrou(std::optional<Setup> setup, bool auDemarrage, bool rouvrirApplis,
                                           QStringList problemes) = 0;
    virtual QCoro::Task<> enregistrerIcones() = 0;
    virtual QCoro::Task<> remettreIconesSeules() = 0;
    virtual QCoro::Task<> rangerBureau(TriBureau tri) = 0;
    virtual QCoro::Task<> lancer(Setup setup) = 0;
    virtual QCoro::Task<> enregistrer(QString nom, QList<PageSetup> pages, QStringList refuses) = 0;
    virtual QCoro::Task<OngletsNavigateurs::Lecture> lireOnglets() = 0;
    // Retient les places des icônes dans cet espace (relevées d'abord), ou les oublie.
    virtual QCoro::Task<> retenirIcones(bool retenir, QUuid espace) = 0;
    // Au lancement, quand les réglages le demandent ; rend la main aussitôt.
    virtual void rangerAuDemarrageSiBesoin(bool rouvrirApplis) = 0;

    void montrer() const { demandes_.montrer(); }
    void demanderEnregistrement() const { demandes_.demanderEnregistrement(); }

Q_SIGNALS:
    void reglagesChange();
    // Les écrans décrits ont changé.
    void ecransChange();
    void accessibiliteManquanteChange(bool manquante);
    void enCoursChange();
    void rapportChange();
    void tachesEnCoursChange();
    // La lecture seule a changé ; le rangeur la fixe en lisant son fichier.
    void lectureSeuleChange();

private:
    const Demandes demandes_;
};

} // namespace corvane
