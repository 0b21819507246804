#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"
#include "CorvaneCore/Fenetres/ReglesGrille.h"
#include "CorvaneCore/Fenetres/Setups.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace corvane {

// Pour un jeu d'écrans, l'espace choisi : celui du démarrage, ou le dernier ouvert.
struct ChoixParEcrans
{
    // Les écrans tels qu'ils étaient quand le choix a été fait.
    QList<EcranDecrit> ecrans;
    QUuid setup;

    // Le premier choix fait pour autant d'écrans que les présents, tous retrouvés.
    static std::optional<ChoixParEcrans> pour(const QList<ChoixParEcrans> &liste, const QList<EcranDecrit> &ecrans);
    // Remplace le choix des écrans présents par `setup` (ajouté en fin de liste) ; sans espace,
    // le retire seulement.
    static void fixer(const std::optional<QUuid> &setup, const QList<EcranDecrit> &ecrans, QList<ChoixParEcrans> &dans);

    QJsonValue versJSON() const;
    static ChoixParEcrans depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const ChoixParEcrans &, const ChoixParEcrans &) = default;
};

// Tous les réglages des fenêtres : le fichier « fenetres.json ».
struct ReglagesFenetres
{
    static constexpr qint64 versionActuelle = 3;

    // Un fichier d'une version plus récente ne se réécrit pas : on perdrait ce qu'elle y a mis.
    class Erreur : public std::runtime_error
    {
    public:
        explicit Erreur(qint64 versionPlusRecente);
        qint64 versionPlusRecente;
    };

    // La version du fichier lu ; un fichier migré garde la sienne jusqu'à la prochaine écriture.
    qint64 version = versionActuelle;
    QList<Setup> setups;
    // Par jeu d'écrans, l'espace fixé pour l'ouverture de session.
    QList<ChoixParEcrans> demarrage;
    // Par jeu d'écrans, l'espace ouvert en dernier.
    QList<ChoixParEcrans> dernierLance;
    QList<RegleGrille> regles;
    QList<LancementAppli> lancements;
    QList<AppliNommee> ignorees;
    // Enregistré sous « rangerAuDemarrage ».
    bool espaceAuDemarrage = true;
    bool reglesAuDemarrage = true;
    // Les icônes du bureau enregistrées hors de tout espace.
    QList<PlaceIcones> iconesSeules;
    TriBureau triBureau = TriBureau::nom;

    bool ecritParUneVersionPlusRecente() const { return version > versionActuelle; }

    // Le fichier lu ; les réglages par défaut quand il n'existe pas. Un fichier d'avant les espaces
    // voit ses dispositions devenir des espaces. Lève ErreurFichier ou ErreurDecodage.
    static ReglagesFenetres lire(const QString &chemin);
    // La même lecture sur des octets déjà lus.
    static ReglagesFenetres depuisOctets(const QByteArray &octets);
    // Écrit en version 3, atomiquement. Lève Erreur sans rien toucher pour une version plus
    // récente, sinon ErreurFichier ou ErreurEncodage, l'ancien fichier restant entier.
    void ecrire(const QString &chemin) const;
    QJsonValue versJSON() const;

    // Le fichier sur le disque date d'avant les espaces (version absente ou inférieure à 3). Ne lève jamais.
    static bool estAvantLesSetups(const QString &chemin);
    // La copie gardée d'avant la migration : « fenetres.json.v2 » à côté du fichier.
    static QString copieAvantMigration(const QString &chemin);
    // Où mettre de côté un fichier de données illisible : à côté de lui, son nom complet suivi
    // de « .illisible- » et du moment (aaaaMMjj-HHmmss, dans `fuseau`, chiffres ASCII).
    // Calcul pur : ne regarde ni ne déplace aucun fichier.
    static QString copieDeCote(const QString &chemin, const QDateTime &le, const QTimeZone &fuseau);
    // Le moment écrit aaaaMMjj-HHmmss dans `fuseau`, chiffres ASCII, quels que soient les réglages.
    static QString horodatage(const QDateTime &le, const QTimeZone &fuseau);

    // Ignorée par défaut ou par l'utilisateur.
    bool estIgnoree(const QString &appli) const;
    // Les arguments de lancement d'une application : la première entrée qui la nomme.
    std::optional<LancementAppli> lancement(const QString &appli) const;

    // Le démarrage.
    // Les règles appliquées à l'ouverture de session : les actives, si elles sont demandées.
    QList<RegleGrille> reglesDuDemarrage() const;
    // L'option de démarrage paraît cochée.
    bool demarrageCoche() const;

    // Les modifications des espaces.
    // Enregistre une capture dans l'espace nommé (créé s'il n'existe pas) et le rend tel qu'enregistré.
    Setup enregistrerSetup(const QString &nom, const Disposition &capture, const QList<AppliNommee> &applis,
                           const QList<PageSetup> &pages, const std::optional<PlaceIcones> &icones,
                           const QDateTime &le);
    // Faux, sans rien changer, pour un nom vide, un espace inconnu ou un nom pris par un autre espace.
    bool renommer(const QUuid &id, const QString &nom);
    // Retire l'espace et les choix qui le nomment.
    void supprimer(const QUuid &id);
    // L'espace à remettre à l'ouverture de session pour les écrans présents ; sans espace,
    // l'option est décochée et les choix déjà faits restent pour plus tard.
    void remettreAuDemarrage(const std::optional<QUuid> &id, const QList<EcranDecrit> &ecrans);
    // Toutes les dispositions de tous les espaces, dans l'ordre.
    QList<Disposition> dispositions() const;
    // Les jeux d'écrans distincts de ces dispositions, dans l'ordre de première apparition.
    QList<QList<EcranDecrit>> jeuxDEcrans() const;

    friend bool operator==(const ReglagesFenetres &, const ReglagesFenetres &) = default;
};

} // namespace corvane
