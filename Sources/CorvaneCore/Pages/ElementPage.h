#pragma once

#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Correspondance.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// Une page web connue : lue dans les favoris ou l'historique d'un navigateur, ou tapée dans la
// barre. Toujours construite par son constructeur. Ses noms préparés ne sont pas gardés ici : des
// dizaines de milliers de pages les tiennent bout à bout dans `Classement::PagesPreparees`.
struct ElementPage
{
    // Un titre plus long est coupé là où il entre, à un caractère perçu près : personne n'en lit davantage, et
    // chaque frappe le compare et le dessine.
    static constexpr qsizetype longueurMaxTitre = 500;

    ElementPage(Adresse url, const QString &titre, qint64 visites, qint64 saisies,
                std::optional<QDateTime> derniereVisite, bool favori);

    Adresse url;
    // Sans blancs ni sauts de ligne aux bords, `longueurMaxTitre` caractères perçus au plus ; peut être vide.
    QString titre;
    // Jamais négatifs.
    qint64 visites = 0;
    qint64 saisies = 0;
    std::optional<QDateTime> derniereVisite;
    bool favori = false;

    // Le titre puis le site, préparés pour la correspondance, chacun seulement s'il n'est pas vide.
    QList<Correspondance::NomPrepare> nomsPrepares() const;

    // Le titre montré : l'adresse courte sans titre, l'hôte et le chemin pour un titre qui est
    // lui-même une adresse.
    QString titreAffiche() const;

    // Une page par clé (`PagesWeb::cle`), dans l'ordre où chaque clé apparaît : la même page lue
    // dans plusieurs navigateurs, ou en favori et dans l'historique. Les adresses qu'on ne peut pas
    // proposer sont écartées.
    static QList<ElementPage> fusionner(const QList<ElementPage> &pages);
    // Le nombre de pages que rendrait `fusionner`, sans les fusionner.
    static qsizetype compterDistinctes(const QList<ElementPage> &pages);

    bool operator==(const ElementPage &autre) const = default;
};

size_t qHash(const ElementPage &page, size_t graine = 0);

} // namespace corvane

template <>
struct std::hash<corvane::ElementPage>
{
    size_t operator()(const corvane::ElementPage &page) const noexcept { return corvane::qHash(page); }
};
