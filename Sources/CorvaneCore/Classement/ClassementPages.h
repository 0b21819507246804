#pragma once

#include "CorvaneCore/Classement/ClassementSources.h"
#include "CorvaneCore/Pages/ElementPage.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringView>

#include <array>
#include <limits>
#include <optional>
#include <vector>

// Classer les pages web connues : le niveau de correspondance d'abord, puis la fréquence d'usage
// mêlée à sa récence, avec une page en tête pour une adresse tapée et peu de pages par site.
namespace corvane::Classement {

// Poids de la récence de la dernière visite fois (2 × saisies + visites + 10 pour un favori).
double frecence(const ElementPage &page, const QDateTime &maintenant);

// Au plus `pagesMax`, dont au plus `pagesParSiteMax` d'un même site ; la page d'une adresse tapée
// (seulement avec `adressesTapees`) vient en tête avec 1000 ou 900.
QList<Note<ElementPage>> classerPagesNotes(QStringView saisie, const QList<ElementPage> &pages, bool adressesTapees,
                                           const QDateTime &maintenant);
QList<ElementPage> classerPages(QStringView saisie, const QList<ElementPage> &pages, bool adressesTapees,
                                const QDateTime &maintenant);

// Les pages connues, préparées une fois quand la source les livre (de préférence dans la tâche
// de fond qui les lit) : clé, site, unités des noms, date de dernière visite, et l'ordre des
// fréquences décroissantes. Le poids d'une visite ne fait que baisser avec le temps : la
// fréquence calculée à la préparation majore celle de tout instant ultérieur, et la frappe cesse
// d'examiner les pages dès que les restantes ne peuvent plus entrer dans la section. Avant
// l'instant de préparation (horloge reculée), toutes les pages sont examinées. Le classement est
// toujours celui qu'on obtiendrait en examinant toutes les pages.
class PagesPreparees
{
public:
    PagesPreparees() = default;
    PagesPreparees(QList<ElementPage> pages, const QDateTime &maintenant);
    // Sans rien préparer : chaque frappe examine et calcule tout, dans l'ordre donné.
    static PagesPreparees brutes(QList<ElementPage> pages);

    const QList<ElementPage> &pages() const { return pages_; }
    // Octets tenus par la préparation, pages non comprises.
    qsizetype octets() const;

private:
    friend struct ClasseurPages;

    using Bigrammes = PairesVoisines;

    // Où peut commencer une correspondance au niveau des mots (égal, début, début de mot, initiales,
    // mots) : la première unité et la première paire du nom plié, de chacun de ses mots et de ses
    // initiales, un bit chacune. Une page qui n'a pas le début de la requête ne peut lui correspondre
    // qu'en la contenant, ou par lettres dans l'ordre.
    struct Debuts
    {
        std::array<quint64, 2> bits{};

        void ajouter(QStringView debut);
        void ajouter(const Correspondance::NomPrepare &nom);
        static Debuts deRequete(QStringView requete);
        Debuts &operator|=(const Debuts &autre)
        {
            bits[0] |= autre.bits[0];
            bits[1] |= autre.bits[1];
            return *this;
        }
        bool contient(const Debuts &requete) const
        {
            return (requete.bits[0] & ~bits[0]) == 0 && (requete.bits[1] & ~bits[1]) == 0;
        }
    };

    // Ce que la frappe examine de chaque page, rangé dans l'ordre où elle les parcourt : les
    // pages écartées ne coûtent qu'une lecture suivie de la mémoire.
    struct Filtre
    {
        // Le jeu des caractères replié sur 64 bits (unité modulo 64) : un peu moins sélectif, trois
        // fois plus court.
        quint64 unites = 0;
        Bigrammes bigrammes;
        // Les triplets d'unités voisines, au même titre que les paires, un bit chacun.
        Bigrammes triplets;
        Debuts debuts;

        void ajouter(const JeuCaracteres &jeu) { unites |= jeu.bas | jeu.haut | jeu.autres; }
        bool contient(const JeuCaracteres &requete) const
        {
            return ((requete.bas | requete.haut | requete.autres) & ~unites) == 0;
        }
    };

    // Ce qu'une frappe lit d'une page notée, sans aller la chercher dans la liste.
    struct Fiche
    {
        // `sansVisite` quand elle n'en a pas.
        qint64 derniereVisite = 0;
        double usage = 0;
        // Dans `debutsSites` et `nomsSites`, que beaucoup de pages partagent.
        quint32 site = 0;
        // Son titre dans `noms`, ou `sansTitre`.
        quint32 titre = 0;
    };
    static constexpr qint64 sansVisite = std::numeric_limits<qint64>::min();
    static constexpr quint32 sansTitre = std::numeric_limits<quint32>::max();
    static std::optional<qint64> visite(const Fiche &fiche)
    {
        return fiche.derniereVisite == sansVisite ? std::nullopt : std::optional(fiche.derniereVisite);
    }

    // La première page de cette clé, ou -1.
    qsizetype premiereDeCle(const QString &cle) const;

    QList<ElementPage> pages_;
    // Vides pour des pages brutes ; dans l'ordre de `ordre`.
    std::vector<Fiche> fiches;
    // Les sites bout à bout : le site k de `debutsSites[k]` à `debutsSites[k + 1]`.
    QString textesSites;
    std::vector<quint32> debutsSites;
    QStringView site(quint32 k) const
    {
        return QStringView(textesSites).sliced(debutsSites[k], debutsSites[k + 1] - debutsSites[k]);
    }
    // Le site préparé une fois pour toutes ses pages, vide pour un site vide.
    Correspondance::NomsContigus nomsSites;
    // La première page de chaque clé non vide, rangées par clé : la clé se recalcule de l'adresse
    // pour les quelques pages qu'une recherche dichotomique compare.
    std::vector<quint32> premieresParCle;
    // Les pages dans l'ordre des fréquences préparées (dans l'ordre donné sans heure de
    // préparation) ; leurs filtres et leurs titres sont rangés dans ce même ordre.
    std::vector<quint32> ordre;
    std::vector<Filtre> filtres;
    Correspondance::NomsContigus noms;
    // Arrondies au-dessus : elles majorent toujours les fréquences des pages restantes.
    std::vector<float> bornes;
    // Les unités pliées de tous les noms (sites, titres et leurs mots), un bit chacune : toute
    // correspondance trouve chaque unité de la requête dans le nom, et une requête qui en porte
    // une qu'aucune page n'a (« /rec ») n'en note aucune. Vide pour des pages brutes.
    std::vector<quint64> unitesPresentes;
    void marquerUnites(const Correspondance::NomPrepare &nom);
    bool unitesToutesPresentes(QStringView requete) const;
    std::optional<qint64> prepareLe;
};

// Le même classement pour la composition, la saisie déjà pliée dans `requete`.
QList<Note<ElementPage>> classerPagesPliees(QStringView saisie, QStringView requete, const PagesPreparees &pages,
                                            bool adressesTapees, const QDateTime &maintenant);

} // namespace corvane::Classement
