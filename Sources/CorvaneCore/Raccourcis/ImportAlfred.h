#pragma once

#include "CorvaneCore/Fondations/DossierPersonnel.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

// Les recherches web qu'un utilisateur venu d'Alfred y avait définies, lues dans ses réglages sans
// jamais rien y écrire. Lecture synchrone sur le fil de l'appelant, sans état.
namespace corvane::ImportAlfred {

// Le dossier d'Alfred, sous le dossier personnel.
inline constexpr QStringView dossierAlfred = u"Library/Application Support/Alfred";
// Le paquet de réglages par défaut, dans le dossier d'Alfred.
inline constexpr QStringView reglagesParDefaut = u"Alfred.alfredpreferences";
// Les réglages des recherches web, dans un paquet de réglages.
inline constexpr QStringView cheminRecherches = u"preferences/features/websearch/prefs.plist";

// Le fichier des recherches est illisible ou n'est pas un dictionnaire.
class Erreur : public std::runtime_error
{
public:
    enum class Cas
    {
        illisible,
    };

    explicit Erreur(Cas cas);

    Cas cas;

    friend bool operator==(const Erreur &a, const Erreur &b) { return a.cas == b.cas; }
    friend size_t qHash(const Erreur &erreur, size_t graine = 0)
    {
        return ::qHash(static_cast<int>(erreur.cas), graine);
    }
};

// « prefs.json » du dossier d'Alfred : le paquet de réglages qu'il utilise.
struct Emplacement
{
    QString current;

    // Lève ErreurDecodage quand la valeur n'est pas un objet portant un texte « current ».
    static Emplacement depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const Emplacement &, const Emplacement &) = default;
};

// Le fichier des recherches sous ce dossier personnel, quand il existe et se lit ; ne lève jamais.
// Un « ~ » en tête du paquet désigné part de `personnel`, le dossier personnel de l'utilisateur courant, pas
// de `maison`.
std::optional<QString> fichierRecherches(const QString &maison, const QString &personnel = dossierPersonnelParDefaut());

// Les recherches du fichier, dans l'ordre du Finder de leurs mots, chacune avec un nouvel identifiant.
// Les entrées sans mot ou sans adresse sont écartées. Lève Erreur (illisible).
QList<RaccourciPerso> lire(const QString &chemin);

} // namespace corvane::ImportAlfred
