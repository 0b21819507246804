#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace plateforme {

// Une donnée d'un élément du presse-papiers : son type et ses octets.
struct DonneeTypee
{
    QString type;
    QByteArray octets;

    friend bool operator==(const DonneeTypee &, const DonneeTypee &) = default;
};

// Un élément du presse-papiers : ses données, dans l'ordre de ses types.
using ElementPresse = QList<DonneeTypee>;

// Fournit les octets d'un type promis, au moment où quelqu'un les lit. Appelé à chaque lecture, sur le
// fil principal.
class FournisseurDonnees
{
public:
    virtual ~FournisseurDonnees() = default;
    virtual QByteArray fournir(const QString &type) = 0;
};

// Un élément à poser : d'abord les types promis, dont `fournisseur` donne les octets à la demande,
// puis des données fixes.
struct ElementAPoser
{
    QStringList typesPromis;
    std::shared_ptr<FournisseurDonnees> fournisseur;
    ElementPresse donnees;
};

// Le presse-papiers général du bureau.
class PressePapiersSysteme
{
public:
    // Le texte brut, en UTF-8.
    static constexpr QStringView typeTexte = u"public.utf8-plain-text";

    virtual ~PressePapiersSysteme() = default;

    // Change à chaque nouveau contenu, qu'il vienne de nous ou d'une autre application ; ne décroît jamais.
    virtual qint64 compteChangements() const = 0;
    // Les types de chaque élément, dans l'ordre des éléments et de leurs types.
    virtual QList<QStringList> typesDesElements() const = 0;
    // Les octets d'un type d'un élément, ou rien quand ils ne se lisent pas. Lire un type promis appelle
    // son fournisseur, comme la lecture d'une autre application.
    virtual std::optional<QByteArray> donnees(qsizetype element, const QString &type) const = 0;
    // Vide le presse-papiers et y pose ces éléments, pour cet ordinateur seulement ; sans élément, il
    // reste vide. Compte pour un changement.
    virtual void poser(const QList<ElementAPoser> &elements) = 0;

    // Tout le contenu : chaque type de chaque élément, sa première donnée seulement ; les types qui ne se lisent
    // pas sont sautés, un élément sans donnée lisible reste, vide.
    QList<ElementPresse> contenu() const
    {
        QList<ElementPresse> elements;
        const QList<QStringList> types = typesDesElements();
        for (qsizetype i = 0; i < types.size(); ++i) {
            ElementPresse element;
            for (const QString &type : types.at(i)) {
                const bool dejaLa = std::any_of(element.cbegin(), element.cend(),
                                                [&](const DonneeTypee &donnee) { return donnee.type == type; });
                if (dejaLa)
                    continue;
                if (std::optional<QByteArray> octets = donnees(i, type))
                    element.append(DonneeTypee{type, std::move(*octets)});
            }
            elements.append(element);
        }
        return elements;
    }
    // De même, rendu à `puis` sur le fil principal : une autre application qui sert un gros contenu le donne
    // sans retenir le fil. Ici, aussitôt.
    virtual void contenuPuis(std::function<void(QList<ElementPresse>)> puis) { puis(contenu()); }
    // Vrai quand personne ne tient le presse-papiers : son ancien contenu est parti avec son application.
    virtual bool sansProprietaire() const { return typesDesElements().isEmpty(); }
    // Après notre pose, qui a laissé le compte à `compte` : rend à `puis`, sur le fil principal, vrai quand personne
    // n'a repris le presse-papiers depuis, le temps qu'une application qui le reprend sans cesse le fasse. Ici,
    // aussitôt.
    virtual void tenuPuis(qint64 compte, std::function<void(bool)> puis) { puis(compteChangements() == compte); }
};

} // namespace plateforme
