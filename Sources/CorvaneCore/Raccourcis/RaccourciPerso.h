#pragma once

#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/DossierPersonnel.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <array>
#include <optional>

namespace corvane {

// Un raccourci perso : un mot tapé dans la barre qui ouvre une adresse (ou une recherche où se
// place la suite de la saisie), une application, un fichier ou un dossier.
struct RaccourciPerso
{
    enum class Genre
    {
        adresse,
        appli,
        fichier,
    };
    static constexpr std::array<Genre, 3> tousLesGenres{Genre::adresse, Genre::appli, Genre::fichier};
    // Le texte écrit dans le JSON : le nom du cas.
    static QString valeurBrute(Genre genre);
    static std::optional<Genre> genreDepuis(QStringView valeurBrute);

    QUuid id;
    QString mot;
    QString titre;
    Genre genre = Genre::adresse;
    QString cible;
    bool actif = true;
    // La recherche toute prête dont il vient ; absent pour les raccourcis de l'utilisateur.
    std::optional<QString> pret;
    // Dernier enregistrement ou import, à la seconde ; absent tant qu'il n'a jamais été enregistré.
    std::optional<QDateTime> modifieLe;

    // La marque où va la requête tapée, dans la cible comme dans le titre.
    static constexpr QStringView marqueRequete = u"{query}";
    // Lettres et chiffres ASCII, « - », « . », « _ », « ~ » : seuls caractères jamais encodés dans
    // une requête.
    static constexpr bool estNonReserve(char32_t c)
    {
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-' ||
               c == U'.' || c == U'_' || c == U'~';
    }
    static const QSet<QString> &schemasWeb();
    // Ce qu'un raccourci n'ouvre jamais.
    static const QSet<QString> &schemasRefuses();

    // Une recherche : une adresse dont la cible porte la marque.
    bool estRecherche() const;
    // Le mot plié comme les noms comparés à la saisie.
    QString motNormalise() const;
    // Le titre pour cette requête ; sans requête, la marque part avec les guillemets qui l'entourent.
    QString titreAffiche(QStringView requete) const;
    // L'adresse à ouvrir, ou rien quand le raccourci ne peut pas s'ouvrir. Un « ~ » de tête d'un
    // chemin part de `maison` ; l'existence du fichier n'est pas vérifiée ici.
    std::optional<Adresse> url(QStringView requete, const QString &maison = dossierPersonnelParDefaut()) const;

    // L'accueil du site d'un modèle de recherche : schéma, hôte, port et « / ».
    static std::optional<Adresse> accueil(QStringView modele);
    // Encodage d'une requête : tout sauf les caractères non réservés, en « %XX » de l'UTF-8 ;
    // vide quand le texte ne peut pas s'écrire en UTF-8 (demi-paire de substitution isolée).
    static QString encoder(QStringView texte);
    // Le texte à ranger pour une adresse saisie, ou rien quand elle ne peut pas s'ouvrir.
    static std::optional<QString> adresseNormalisee(QStringView saisie);

    // Objet JSON à huit clés au plus ; « pret » et « modifieLe » absents ne sont pas écrits.
    // Lève ErreurEncodage sur une date que le JSON ne sait pas dire.
    QJsonValue versJSON() const;
    // Lève ErreurDecodage sur une clé requise manquante, un type inattendu, un UUID ou un genre inconnus.
    static RaccourciPerso depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const RaccourciPerso &, const RaccourciPerso &) = default;
};

size_t qHash(const RaccourciPerso &raccourci, size_t graine = 0);

} // namespace corvane
