#pragma once

#include "CorvaneCore/Pages/Navigateurs.h"
#include "CorvaneCore/Pages/SourcePages.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

class EtatReglages;
class SourcePagesWeb;

// Ce que montre la page des pages web, sans widget : les deux interrupteurs (pages proposées, adresse tapée),
// les sources de chaque navigateur et, pour chacun, ce qu'a donné sa dernière lecture. Chaque interrupteur
// s'écrit aussitôt dans les préférences ; la source relit quand un choix ou l'accès aux fichiers change.
// Les trois choix partent des préférences à la création, puis seuls les interrupteurs les changent. Fil
// principal.
class ModeleReglagesPages : public QObject
{
    Q_OBJECT

public:
    // La ligne d'un navigateur : le nom de celui qui est lu et son dossier, la description de sa lecture, et le
    // bouton vers les réglages qui donnent l'accès à ses fichiers quand le système l'a refusé.
    struct LigneNavigateur
    {
        Navigateur navigateur = Navigateur::chrome;
        QString nom;
        // « ~/.config/chromium » ; vide quand le système n'en donne pas.
        QString dossier;
        QString description;
        // Le ton ambre et le bouton « Ouvrir les Réglages ».
        bool accesRefuse = false;
        bool favoris = true;
        bool historique = true;

        friend bool operator==(const LigneNavigateur &, const LigneNavigateur &) = default;
    };

    // `ouvrirAcces` : montre où l'utilisateur donne à Pimlet l'accès aux fichiers de ce navigateur.
    ModeleReglagesPages(SourcePagesWeb &pagesWeb, EtatReglages &etat, std::function<void(Navigateur)> ouvrirAcces,
                        QObject *parent = nullptr);

    bool actives() const { return actives_; }
    void definirActives(bool actives);
    bool adressesTapees() const { return adressesTapees_; }
    void definirAdressesTapees(bool adressesTapees);
    bool source(SourcePages source) const { return sources_.contains(source); }
    void definirSource(SourcePages source, bool allumee);
    const QSet<SourcePages> &sources() const { return sources_; }

    // Le titre de la ligne de l'adresse tapée.
    static QString titreAdresseTapee();
    // Une ligne par navigateur que ce système peut avoir : ses réglages restent gardés pour les autres.
    QList<LigneNavigateur> lignes() const;
    // « 1 page », « 1 234 pages », « 87 pages, 3 profils » : le nombre dans la langue de l'interface, les
    // profils à partir de deux.
    static QString decompte(qint64 pages, std::optional<qint64> profils);

    // La page paraît : relecture si besoin, forcée quand un navigateur a été refusé.
    void apparaitre();
    void ouvrirAcces(Navigateur navigateur);

Q_SIGNALS:
    // Un choix ou l'état d'un navigateur a changé.
    void change();

private:
    void suivreAccesComplet();

    SourcePagesWeb &pagesWeb_;
    EtatReglages &etat_;
    std::function<void(Navigateur)> ouvrirAcces_;
    bool actives_;
    QSet<SourcePages> sources_;
    bool adressesTapees_;
    // Le dernier accès complet vu : seul son passage à vrai fait relire.
    bool accesComplet_;
};

} // namespace corvane
