#pragma once

#include "Corvane/Compte/Compte.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace corvane {

// Ce que montre la page du compte, sans widget : la partie de l'étape (connexion, code, connecté), ses
// textes, ce qui est permis, la liste des ordinateurs du compte, et le champ qui a le clavier. La page ne
// garde aucune donnée du compte : tout se lit sur lui, chaque geste appelle une de ses opérations. Fil
// principal.
class ModeleReglagesCompte : public QObject
{
    Q_OBJECT

public:
    // Le champ qui a le clavier.
    enum class Champ
    {
        adresse,
        code,
    };

    // La partie de la page que choisit l'étape du compte.
    enum class Partie
    {
        connexion,
        code,
        connecte,
    };

    // Une ligne de la carte des ordinateurs : la ligne « Aucun Mac » quand la liste est vide, sinon une par
    // ordinateur, dans l'ordre du serveur.
    struct LigneAppareil
    {
        // Vide pour la ligne « Aucun Mac ».
        QString id;
        QString titre;
        std::optional<QString> explication;
        // « Retirer » : sur les autres ordinateurs seulement.
        bool retirable = false;

        friend bool operator==(const LigneAppareil &, const LigneAppareil &) = default;
    };

    explicit ModeleReglagesCompte(Compte &compte, QObject *parent = nullptr);

    Compte &compte() const { return compte_; }
    Partie partie() const;
    const std::optional<Champ> &champ() const { return champ_; }
    // Un clic dans un champ y met le clavier.
    void definirChamp(std::optional<Champ> champ);

    // Tout est inactif pendant une opération du compte.
    bool actif() const { return !compte_.occupe(); }
    // « Recevoir un code » : une adresse qui reste non vide une fois rognée, comme la demande la rogne.
    bool peutRecevoirCode() const;
    // « Se connecter » : exactement six chiffres de 0 à 9, le reste du texte ne comptant pas.
    bool peutSeConnecter() const;
    // La note du groupe « Connexion », selon la partie ; rien une fois connecté.
    std::optional<QString> noteConnexion() const;
    // « Ce Mac est connecté au compte … » ; rien hors connexion.
    std::optional<QString> explicationCompte() const;
    std::optional<QString> noteSynchro() const { return compte_.ligneSynchro(); }
    // La dernière erreur, sous la page.
    std::optional<QString> message() const { return compte_.message(); }
    // Pendant que le trousseau tarde à répondre, le texte qui le dit, sous la page ; rien sinon.
    std::optional<QString> attente() const;
    QList<LigneAppareil> lignesAppareils(const QDateTime &maintenant) const;

    // La page paraît : le compte relit ses ordinateurs, le clavier va au premier champ de la partie montrée.
    void apparaitre();
    // « Recevoir un code », Entrée dans le champ de l'adresse, « Renvoyer le code ».
    void demanderCode();
    // « Se connecter », Entrée dans le champ du code.
    void seConnecter();
    void changerDAdresse();
    void seDeconnecter();
    // « Retirer » sur la ligne de cet ordinateur ; rien pour un identifiant qui n'est plus dans la liste.
    void retirer(const QString &id);

Q_SIGNALS:
    // La partie montrée a changé (l'étape du compte).
    void partieChangee();
    void champChange();
    // Tout le reste de ce qui se montre : textes saisis, occupation, attente, message, ordinateurs, ligne de synchro.
    void change();

private:
    void suivreEtape();

    Compte &compte_;
    Partie partieMontree_;
    std::optional<Champ> champ_;
};

} // namespace corvane
