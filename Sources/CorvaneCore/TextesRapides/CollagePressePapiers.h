#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

namespace corvane {

// Les types de la convention publique des données passagères et secrètes du presse-papiers : les
// gestionnaires d'historique laissent de côté ce qui les porte.
namespace TypesPressePapiers {

inline constexpr QStringView transient = u"org.nspasteboard.TransientType";
inline constexpr QStringView concealed = u"org.nspasteboard.ConcealedType";
inline constexpr std::array<QStringView, 2> ephemeres{transient, concealed};

// Vrai quand l'un des types est l'un des deux marqueurs (comparaison exacte).
bool estEphemere(const QStringList &types);
// Rien pour un contenu marqué : il ne remplit jamais la marque du presse-papiers d'un texte rapide.
std::optional<QString> texteInserable(const std::optional<QString> &texte, const QStringList &types);

} // namespace TypesPressePapiers

// Ce qu'il faut garder du presse-papiers de l'utilisateur avant un collage, et ce qu'il faut lui rendre
// après. `A` est le type du contenu gardé.
template <typename A>
struct GardePressePapiers
{
    // Le retour attendu : le contenu de l'utilisateur, le compte de changements juste après l'écriture
    // du texte temporaire, et le jeton de ce collage.
    struct EnAttente
    {
        A contenu;
        qint64 notre = 0;
        qint64 jeton = 0;
    };

    std::optional<EnAttente> enAttente;
    // Le dernier jeton donné : 1, 2, 3… au fil d'une exécution.
    qint64 dernierJeton = 0;

    // Tant que le texte temporaire d'un collage précédent est encore là, le contenu gardé par ce
    // collage ; sinon ce que `lire` trouve.
    A contenuAGarder(qint64 compteChangements, const std::function<A()> &lire) const
    {
        if (enAttente && enAttente->notre == compteChangements)
            return enAttente->contenu;
        return lire();
    }

    // Note un nouveau collage, qui reprend tout retour encore attendu, et rend son jeton.
    qint64 colle(A contenu, qint64 notre)
    {
        ++dernierJeton;
        enAttente = EnAttente{std::move(contenu), notre, dernierJeton};
        return dernierJeton;
    }

    // Le contenu à rendre pour ce jeton : rien pour un autre jeton (rien ne change alors), ni quand
    // quelqu'un a écrit depuis (le contenu gardé est abandonné).
    std::optional<A> aRendre(qint64 jeton, qint64 compteChangements)
    {
        if (!enAttente || enAttente->jeton != jeton)
            return std::nullopt;
        EnAttente attendu = std::move(*enAttente);
        enAttente.reset();
        if (attendu.notre != compteChangements)
            return std::nullopt;
        return std::move(attendu.contenu);
    }
};

// La règle qui fait abandonner un collage : une touche ou un clic survenu après son déclenchement.
namespace InterruptionCollage {

// En secondes : ce qui tombe dans cette marge appartient encore au déclenchement.
inline constexpr double tolerance = 0.005;

// Vrai quand l'un des moments dépasse strictement `depuis` + `tolerance`.
bool survenue(double depuis, const QList<double> &derniersEvenements);

} // namespace InterruptionCollage

} // namespace corvane
