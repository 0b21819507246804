#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"
#include "CorvaneCore/Fenetres/FenetreOnglets.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"
#include "CorvaneCore/Fondations/Adresse.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <functional>
#include <optional>

namespace corvane {

// Dit si une application (par son identifiant de paquet) est à ignorer.
using AppliIgnoree = std::function<bool(const QString &appli)>;

// Une page web d'un espace de travail, avec le navigateur qui la montrait et la rouvrira.
struct PageSetup
{
    Adresse adresse;
    QString titre;
    // L'identifiant de paquet du navigateur.
    QString navigateur;

    // Le mode d'une fenêtre privée.
    static constexpr QStringView modePrive = u"incognito";

    // Le navigateur, une espace, la clé de l'adresse : la même adresse dans deux navigateurs fait
    // deux pages.
    QString id() const;

    // Les pages des fenêtres d'un navigateur. Quand le navigateur donne le mode de ses fenêtres
    // (`modeLu`), une fenêtre privée ou dont le mode manque est écartée. Adresses et titres vont
    // par paires jusqu'au bout de la liste la plus courte ; une adresse illisible est sautée.
    static QList<PageSetup> depuisOnglets(const QString &navigateur, const QList<FenetreOnglets> &fenetres,
                                          bool modeLu);
    // Les pages qu'on peut garder : web, avec un hôte, sans secret ni page de connexion, une par
    // clé d'adresse (la première l'emporte), dans l'ordre donné.
    static QList<PageSetup> retenues(const QList<PageSetup> &pages);

    struct ARouvrir
    {
        QList<PageSetup> pages;
        // Les navigateurs dont on n'a pas lu les onglets, triés.
        QStringList nonLus;
        // Défini après `PageSetup` : la comparaison des listes veut le type complet.
        bool operator==(const ARouvrir &autre) const;
    };
    // Les pages à rouvrir : seulement celles des navigateurs dont les onglets ont été lus (`lus`),
    // et pas déjà ouvertes ; une page d'un navigateur non lu est peut-être ouverte, on ne la double pas.
    static ARouvrir aRouvrir(const QList<PageSetup> &pages, const QList<Adresse> &dejaOuvertes,
                             const QSet<QString> &lus);

    QJsonValue versJSON() const;
    // « adresse » et « navigateur » obligatoires ; sans « titre », un titre vide.
    static PageSetup depuisJSON(const QJsonValue &valeur);

    bool operator==(const PageSetup &) const = default;
};

inline bool PageSetup::ARouvrir::operator==(const ARouvrir &autre) const
{
    return pages == autre.pages && nonLus == autre.nonLus;
}

// Un espace de travail : des applications, des pages, une disposition des fenêtres et une des
// icônes du bureau par jeu d'écrans.
struct Setup
{
    QUuid id;
    QString nom;
    // Le dernier enregistrement d'une capture.
    QDateTime modifieLe = passeLointain();
    QList<AppliNommee> applis;
    QList<PageSetup> pages;
    QList<Disposition> dispositions;
    QList<PlaceIcones> icones;
    // Enregistrer une capture retient aussi les icônes du bureau.
    bool retenirIcones = false;
    // Ouvrir l'espace masque les autres applications.
    bool masquerLesAutres = false;

    // L'espace fait d'une ancienne disposition : ses applications non ignorées, dans l'ordre de
    // première apparition (le nom de la première fenêtre l'emporte), et la disposition telle quelle.
    static Setup migrant(const Disposition &disposition, const AppliIgnoree &ignoree);

    // La clé d'un nom : bords retirés, casse, diacritiques et largeur pliés, blancs réduits.
    static QString cleNom(QStringView nom);
    // Le nom tel quel quand aucun espace ne le porte, sinon « nom 2 », « nom 3 »… le premier libre.
    static QString nomLibre(const QString &nom, const QList<Setup> &parmi);

    // Les applications que l'espace garde ouvertes : les siennes et les navigateurs de ses pages,
    // moins les ignorées.
    QSet<QString> applisGardees(const AppliIgnoree &ignoree) const;
    // Les applications ouvertes à masquer, dans leur ordre : ni gardées, ni le Finder, ni ignorées.
    static QStringList applisAMasquer(const QStringList &ouvertes, const QSet<QString> &gardees,
                                      const AppliIgnoree &ignoree);

    // La disposition de l'espace qui convient le mieux aux écrans présents.
    std::optional<Disposition> disposition(const QList<EcranDecrit> &ecrans) const;
    // Ses icônes enregistrées pour les écrans présents.
    std::optional<PlaceIcones> iconesPour(const QList<EcranDecrit> &ecrans) const;

    QJsonValue versJSON() const;
    // « id » et « nom » obligatoires ; les autres clés absentes ou nulles prennent leur valeur par défaut.
    static Setup depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const Setup &, const Setup &) = default;
};

namespace ChoixSetup {

// Le premier espace dont le nom a la même clé ; une clé vide ne désigne rien.
std::optional<Setup> nomme(QStringView nom, const QList<Setup> &parmi);

} // namespace ChoixSetup

// La liste des pages proposées pendant qu'on nomme un espace depuis la barre.
struct ChoixPages
{
    QList<PageSetup> pages;
    // Les `PageSetup::id` des pages décochées.
    QSet<QString> decochees;
    // La liste a été montrée.
    bool vues = false;

    // Toutes cochées ; une liste vide n'a pas besoin d'être montrée.
    static ChoixPages depuisOnglets(const QList<PageSetup> &onglets);

    QList<PageSetup> gardees() const;
    bool estCochee(const PageSetup &page) const;
    void basculer(const PageSetup &page);
    void montrer() { vues = true; }
    // Les onglets relus : les choix restent, une page nouvelle arrive cochée et rend la liste à montrer.
    ChoixPages relue(const QList<PageSetup> &onglets) const;

    bool operator==(const ChoixPages &) const = default;
};

} // namespace corvane
