#pragma once

#include "CorvaneCore/Fenetres/EtatBureauFinder.h"
#include "CorvaneCore/Fenetres/GrilleBureau.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"
#include "Plateforme/Bureau.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace corvane {

// Le pont vers le gestionnaire du bureau : il lit les éléments du bureau, en place par leur nom, et lit les
// préférences qui disent si le bureau se range à la main et quel est le pas de sa grille. Il ne décide rien :
// le rangeur choisit quoi mettre où.
class FinderBureau
{
public:
    // Pourquoi un appel a échoué.
    struct Erreur
    {
        enum class Sorte
        {
            // Tout autre échec, avec son numéro.
            echec,
            // L'utilisateur n'a pas permis de piloter le gestionnaire du bureau.
            autorisationRefusee,
            // Le gestionnaire du bureau ne tourne pas ou ne répond pas.
            finderIndisponible,
            // Ce bureau n'offre aucun moyen de lire ni de placer ses icônes : réessayer n'y changera rien.
            nonPropose,
        };

        Sorte sorte = Sorte::echec;
        // Le numéro d'un `echec` ; -1703 quand il n'y en avait pas ou que la réponse était illisible.
        int code = codeInconnu;

        static Erreur echec(int code) { return {Sorte::echec, code}; }
        static Erreur autorisationRefusee() { return {Sorte::autorisationRefusee, 0}; }
        static Erreur finderIndisponible() { return {Sorte::finderIndisponible, 0}; }
        static Erreur nonPropose() { return {Sorte::nonPropose, 0}; }

        bool operator==(const Erreur &) const = default;
    };

    struct Lecture
    {
        // Dans l'ordre du gestionnaire du bureau.
        QList<IconeBureau> icones;
        QString arrangement;

        bool operator==(const Lecture &) const = default;
    };

    static constexpr int codeInconnu = -1703;
    // Application absente, connexion perdue, délai des événements dépassé.
    static const QSet<int> codesIndisponible;
    // Refus de piloter (-1743), ou demande encore à faire (-1744).
    static const QSet<int> codesAutorisation;
    // Événement que la cible ne traite pas (-1708) : le bureau ne sait pas faire.
    static const QSet<int> codesNonPropose;

    explicit FinderBureau(plateforme::Bureau &bureau);

    std::variant<Lecture, Erreur> lire();
    // Rend le nombre d'éléments placés. Une position qui n'est pas un nombre fini ou sort des entiers 32 bits
    // n'est pas envoyée et compte comme non placée.
    std::variant<int, Erreur> placer(const QList<PlaceIcone> &places);

    EtatBureauFinder etat(const QString &arrangement) const;
    // Le pas de la grille d'après les réglages d'affichage du bureau ; 124 sur 112 sans préférences.
    PasGrille pasParDefaut() const;

    // La réponse de lecture réunie élément par élément ; rien quand elle est mal formée.
    static std::optional<Lecture> decoderLecture(const plateforme::Bureau::Lecture &reponse);
    // L'erreur que dit un échec de l'appel.
    static Erreur erreur(const plateforme::Bureau::InfosErreur &infos);
    // Arrondi au plus proche, moitiés loin de zéro ; rien hors des entiers 32 bits ou pour un nombre non fini.
    static std::optional<qint32> coordonnee(double valeur);

private:
    // Seulement les clés qui ont une valeur.
    QVariantMap lirePreferences(const QString &domaine, const QStringList &cles) const;

    plateforme::Bureau &bureau_;
};

} // namespace corvane
