#pragma once

#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "Plateforme/SourceIcones.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <utility>

namespace corvane {

// Les icônes des lignes de la barre, demandées au bureau une fois puis gardées pour tout le lancement :
// après le premier affichage, chaque icône ne coûte qu'une recherche dans le cache. Rien n'en sort ni
// n'est rafraîchi (un navigateur changé en cours de route garde son ancienne icône). Fil principal seulement.
// Le démarrage en crée une et la confie à ceux qui dessinent.
class Icones
{
public:
    explicit Icones(plateforme::SourceIcones &source);
    Icones(const Icones &) = delete;
    Icones &operator=(const Icones &) = delete;

    // L'icône du navigateur par défaut ; le globe quand aucune application n'ouvre les adresses web,
    // une icône vide quand il n'y a même pas de globe.
    QIcon navigateurParDefaut();
    // L'icône de l'application (ou du fichier) à cette adresse.
    QIcon appli(const Adresse &adresse);
    // L'icône du type de contenu d'un fichier : tous les fichiers d'un type la partagent. Sans type, ou
    // d'un type inconnu, celle des données quelconques.
    QIcon fichier(const ElementFichier &element);
    // L'image d'une icône à cette taille en pixels de l'appareil, tirée une fois puis gardée : une icône déjà
    // montrée à cette taille ne fait plus chercher dans le thème ni relire ses fichiers.
    QPixmap image(const QIcon &icone, const QSize &taille);

private:
    template <typename Demande>
    QIcon retenir(const QString &cle, Demande demande);
    QString typeAffiche(const std::optional<QString> &typeContenu);

    plateforme::SourceIcones &source_;
    QHash<QString, QIcon> cache_;
    // Le type reconnu pour chaque type de contenu déjà vu (la chaîne vide pour « sans type »).
    QHash<QString, QString> typesReconnus_;
    // Par icône (sa clé de cache) et par taille (largeur, hauteur).
    QHash<std::pair<qint64, std::pair<int, int>>, QPixmap> images_;
};

} // namespace corvane
