#pragma once

#include "Corvane/Fenetres/PortRangeur.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "CorvaneCore/Fenetres/Setups.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

namespace corvane {

// Une ligne de la page des espaces sans widget : l'espace tel que la page le donne à chaque fois, le texte du
// champ du nom, le dépli, la disposition dont l'oubli attend sa confirmation ; et les modifications, qui
// retrouvent leur cible par son identifiant dans les réglages du moment et passent par `modifier` du
// rangeur. Fil principal.
class ModeleLigneEspace
{
public:
    // `deplie` : le départ du dépli (celui de la page) ; `bip` : le signal sonore d'un oubli impossible.
    ModeleLigneEspace(PortRangeur &rangeur, Setup setup, bool deplie, std::function<void()> bip);

    const Setup &setup() const { return setup_; }
    // L'espace tel que la page le redonne ; le champ du nom n'est pas rafraîchi.
    void actualiser(const Setup &setup) { setup_ = setup; }
    bool occupe() const { return rangeur_.occupe(); }

    // --- Le nom
    const QString &nom() const { return nom_; }
    void taper(const QString &nom) { nom_ = nom; }
    // Le champ paraît : il prend le nom de l'espace.
    void montrerChamp() { nom_ = setup_.nom; }
    // Entrée, ou le champ qui s'en va : renomme l'espace ; refusé, le champ reprend le nom en vigueur.
    void valider();

    // --- Le contenu
    bool deplie() const { return deplie_; }
    void definirDeplie(bool deplie) { deplie_ = deplie; }
    // Le dépli d'une disposition, qui part de celui de la page.
    bool dispositionDepliee(const QUuid &disposition) const;
    void deplierDisposition(const QUuid &disposition, bool deplie);

    // Applique le changement au premier espace de cet identifiant ; rien quand il n'est plus là.
    void modifier(const std::function<void(Setup &)> &changement);
    void retirerAppli(const QString &appli);
    void retirerPage(const QString &idPage);
    // Les applications ouvertes qui ne sont ni dans l'espace ni ignorées, dans l'ordre des noms.
    QList<ChoixAppli> applisAAjouter() const;
    void ajouterAppli(const ChoixAppli &appli);
    // Retire la fenêtre à cette place seulement si c'est encore celle attendue : une liste changée entre-temps
    // (un enregistrement depuis la barre ou le menu) ne perd jamais une autre fenêtre.
    void retirerFenetre(qsizetype index, const QUuid &disposition, const FenetreEnregistree &attendue);

    // Les deux options.
    bool masquerLesAutres() const { return setup_.masquerLesAutres; }
    void definirMasquerLesAutres(bool valeur);
    bool retenirIcones() const { return setup_.retenirIcones; }
    // Un travail du rangeur : relever les icônes avant de retenir, ou les oublier.
    void definirRetenirIcones(bool valeur);

    // « Passer » : un travail qui ouvre l'espace.
    void passer();

    // --- L'oubli d'une disposition, confirmé
    void demanderOubli(const Disposition &disposition) { aOublier_ = disposition; }
    const std::optional<Disposition> &aOublier() const { return aOublier_; }
    QString messageOubli() const;
    static QString titreOubli();
    // Rangeur occupé : le bip, rien n'est oublié. La demande est close dans tous les cas.
    void confirmerOubli();
    void fermerOubli() { aOublier_.reset(); }

    // --- Les textes
    QString resume() const { return resume(setup_); }
    // Les applications, le nombre de pages, les places par jeu d'écrans, les icônes, séparés par « · ».
    static QString resume(const Setup &setup);
    // Les écrans, le nombre de fenêtres et la date de l'enregistrement, dans la langue de l'interface.
    static QString libelle(const Disposition &disposition);
    static QString libelle(const Disposition &disposition, const QLocale &locale, const QTimeZone &fuseau);
    // Jour, mois abrégé, heure et minutes, dans l'ordre de la langue ; ni année ni secondes.
    static QString dateCourte(const QDateTime &date, const QLocale &locale, const QTimeZone &fuseau);
    // Le texte d'une page : son titre, sinon son adresse telle qu'on la montre.
    static QString textePage(const PageSetup &page);
    static QString aidePage(const PageSetup &page);

private:
    PortRangeur &rangeur_;
    Setup setup_;
    QString nom_;
    bool deplie_;
    bool deplieDepart_;
    QList<std::pair<QUuid, bool>> dispositionsDepliees_;
    std::optional<Disposition> aOublier_;
    std::function<void()> bip_;
};

} // namespace corvane
