#pragma once

#include "Corvane/Reglages/Fenetres/ModeleFenetres.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace corvane {

class PortRangeur;

// La page des fenêtres sans widget : ce qu'elle change passe par `PortRangeur::modifier`, une fois par geste ;
// elle ne garde que la règle ouverte dans la fiche et la dernière règle tirée du modèle. Fil principal.
class ModelePageFenetres
{
public:
    // `nommer` : le nom d'une application d'après son identifiant.
    ModelePageFenetres(PortRangeur &rangeur, NommerAppli nommer);

    PortRangeur &rangeur() const { return rangeur_; }
    const NommerAppli &nommer() const { return nommer_; }

    // La règle ouverte dans la fiche, tant qu'elle l'est.
    const std::optional<RegleGrille> &regleEditee() const { return regleEditee_; }
    // La dernière règle tirée du modèle de Telegram : son enregistrement ajoute l'option de lancement.
    const std::optional<QUuid> &modeleEdite() const { return modeleEdite_; }

    // Les règles, dans l'ordre des réglages, chacune avec ses gestes.
    QList<LigneRegle> lignesRegles();

    // --- Les gestes des règles
    void activer(const QUuid &regle, bool valeur);
    void supprimer(const QUuid &regle);
    // Le crayon : la fiche s'ouvre sur la règle telle que montrée.
    void editer(const RegleGrille &regle);
    // « Grille vide » : une règle neuve sur le premier écran branché.
    void grilleVide();
    // Le modèle des agents Telegram.
    void modeleTelegram();
    // La fiche rend sa règle : remplacée à sa place ou ajoutée au bout, et l'option de Telegram Desktop après le
    // modèle, en une seule écriture.
    void enregistrer(const RegleGrille &regle);
    // La fiche se ferme, enregistrée ou non.
    void fermerFiche();

    // --- Les options de lancement et les applications ignorées
    void changerArguments(const QString &appli, const QStringList &arguments);
    void supprimerLancement(const QString &appli);
    void ajouterLancement(const QString &appli, const QString &nom);
    // Les applications offertes au menu d'ajout, sans celles qui ont déjà une option.
    QStringList identifiantsLancements() const;
    void supprimerIgnoree(const QString &appli);
    void ajouterIgnoree(const QString &appli, const QString &nom);
    // Celles que le menu des applications ignorées ne propose pas : déjà là, ou toujours ignorées.
    bool ignoreeOuImposee(const QString &appli) const;

private:
    PortRangeur &rangeur_;
    NommerAppli nommer_;
    std::optional<RegleGrille> regleEditee_;
    std::optional<QUuid> modeleEdite_;
};

} // namespace corvane
