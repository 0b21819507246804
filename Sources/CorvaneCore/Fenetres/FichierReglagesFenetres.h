#pragma once

#include "CorvaneCore/Fenetres/ReglagesFenetres.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace corvane {

// Le fichier « fenetres.json » tel que le tient le rangeur, son seul écrivain : lu au démarrage,
// réécrit après chaque changement. Jamais un fichier qu'on ne sait pas relire, ni celui d'une
// version plus récente, n'est écrasé ; aucune copie mise à côté n'en remplace une autre.
class FichierReglagesFenetres
{
public:
    // Ce qu'est devenu un changement.
    enum class Issue
    {
        // Rien à écrire : la valeur est la même et aucune écriture n'attend.
        inchange,
        ecrit,
        // Lecture seule : rien n'a changé.
        refuse,
        // Gardé en mémoire ; le fichier garde son ancien contenu jusqu'à la prochaine écriture réussie.
        echecEcriture,
    };

    // Pour le modifier, ou pour le lire seulement (les vérifications qui dessinent ou décrivent) : rien alors
    // n'est écrit, copié ni déplacé.
    enum class Ouverture
    {
        ecriture,
        consultation,
    };

    explicit FichierReglagesFenetres(QString chemin, Ouverture ouverture = Ouverture::ecriture);

    // Illisible, le fichier est mis de côté (nom de `copieDeCote`, suffixé s'il est pris) et l'on
    // repart des réglages par défaut ; s'il n'a pas pu partir, il reste intact et les réglages sont
    // en lecture seule. D'avant les espaces, il est d'abord copié en « .v2 » si rien n'y est déjà.
    // D'une version plus récente, il est lu mais jamais réécrit. En consultation, un fichier illisible reste
    // en place (lecture seule) et rien n'est copié. Ne lève jamais.
    void charger(const QDateTime &maintenant, const QTimeZone &fuseau);

    const ReglagesFenetres &reglages() const { return reglages_; }
    const QString &chemin() const { return chemin_; }
    // Aucune écriture de toute la session : fichier plus récent, ou illisible resté en place.
    bool lectureSeule() const { return lectureSeule_; }
    bool consultation() const { return ouverture_ == Ouverture::consultation; }
    // Le fichier vient d'une version plus récente du programme : à mettre à jour.
    bool plusRecent() const { return reglages_.ecritParUneVersionPlusRecente(); }
    // Où est parti le fichier illisible, pour le dire à l'utilisateur.
    const std::optional<QString> &misDeCote() const { return misDeCote_; }

    // Prend la nouvelle valeur et l'écrit quand elle diffère de la précédente, ou quand une écriture
    // manquée attend encore : une même valeur la retente. En lecture seule ou en consultation, rien ne
    // change ; sur un échec d'écriture, la valeur est gardée en mémoire pour la prochaine écriture.
    [[nodiscard]] Issue remplacer(const ReglagesFenetres &nouveaux);
    // Une écriture a échoué et rien ne l'a encore réussie depuis.
    bool ecritureEnAttente() const { return enAttente_; }
    // Retente l'écriture manquée (à la fin du programme) ; `inchange` quand rien n'attend.
    [[nodiscard]] Issue ecrireEnAttente();

private:
    QString chemin_;
    Ouverture ouverture_;
    ReglagesFenetres reglages_;
    bool lectureSeule_ = false;
    bool enAttente_ = false;
    std::optional<QString> misDeCote_;

    Issue ecrire();
};

} // namespace corvane
