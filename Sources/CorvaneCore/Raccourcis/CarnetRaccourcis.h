#pragma once

#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <stdexcept>
#include <variant>

namespace corvane {

// Pourquoi un raccourci ne peut pas être enregistré. Une valeur rendue, jamais levée.
struct ErreurRaccourci
{
    enum class Cas
    {
        motVide,
        motReserve,
        // `titre` : le titre affiché du raccourci qui a déjà ce mot.
        motDejaPris,
        cibleVide,
        adresseInvalide,
        // Jamais produit par le carnet : le magasin le rend tant qu'il est en lecture seule.
        carnetEnLectureSeule,
    };

    Cas cas;
    QString titre;

    static ErreurRaccourci motDejaPris(QString titre) { return {Cas::motDejaPris, std::move(titre)}; }

    // Le texte de l'éditeur, dans la langue de l'interface ; celui d'une cible vide dépend du genre.
    QString texte(RaccourciPerso::Genre genre = RaccourciPerso::Genre::adresse) const;

    friend bool operator==(const ErreurRaccourci &, const ErreurRaccourci &) = default;
};

// Le raccourci nettoyé, ou ce qui l'empêche d'entrer dans le carnet.
using ValidationRaccourci = std::variant<RaccourciPerso, ErreurRaccourci>;

// Le carnet des raccourcis perso, tel que rangé dans « raccourcis.json » : les raccourcis, les
// recherches prêtes déjà offertes et les marques des suppressions. Une simple valeur : seuls
// `lire` et `ecrire` touchent au disque.
struct CarnetRaccourcis
{
    static constexpr qint64 versionActuelle = 1;

    // Un carnet d'une version plus récente n'est jamais réécrit.
    using Erreur = ErreurVersionCarnet;

    // Le bilan d'un import ; `desactives` compte aussi dans `ajoutes`.
    struct BilanImport
    {
        qint64 ajoutes = 0;
        qint64 dejaPris = 0;
        qint64 invalides = 0;
        qint64 desactives = 0;

        friend bool operator==(const BilanImport &, const BilanImport &) = default;
    };

    qint64 version = versionActuelle;
    QList<RaccourciPerso> raccourcis;
    QStringList pretsProposes;
    QList<MarqueSuppression> supprimes;

    CarnetRaccourcis() = default;
    CarnetRaccourcis(QList<RaccourciPerso> raccourcis, QStringList pretsProposes);

    bool ecritParUneVersionPlusRecente() const { return version > versionActuelle; }

    // Un fichier absent donne le carnet vide. Lève ErreurFichier ou ErreurDecodage. La version est
    // lue d'abord : le carnet d'une version plus récente se lit au mieux (ce qui ne se décode pas est
    // laissé de côté) au lieu d'être déclaré illisible, et garde sa version.
    static CarnetRaccourcis lire(const QString &chemin);
    // Dossier créé au besoin, écriture atomique. Lève Erreur (version plus récente : rien n'est
    // touché), ErreurFichier ou ErreurEncodage ; l'ancien fichier reste entier.
    void ecrire(const QString &chemin) const;

    // Les quatre clés, toujours. Lève ErreurEncodage.
    QJsonObject versJSON() const;
    // Chaque clé facultative ; une clé mal typée ou un élément indécodable fait tout échouer.
    static CarnetRaccourcis depuisJSON(const QJsonValue &valeur);

    // Le premier raccourci de cet identifiant, ou rien.
    const RaccourciPerso *parId(const QUuid &id) const;
    // Le premier raccourci (actif ou non) dont le mot plié est celui-ci, `sauf` laissé de côté.
    const RaccourciPerso *proprietaire(QStringView mot, const std::optional<QUuid> &sauf = std::nullopt) const;
    // Nettoie une copie et la vérifie ; le carnet ne change pas.
    ValidationRaccourci valider(const RaccourciPerso &raccourci) const;
    // Date à la seconde, validation, puis remplacement à sa place ou ajout à la fin.
    [[nodiscard]] ValidationRaccourci enregistrer(const RaccourciPerso &raccourci, const QDateTime &le);
    // Retire le premier raccourci de cet identifiant et laisse une marque ; un inconnu ne change rien.
    void supprimer(const QUuid &id, const QDateTime &le);
    // Offre une fois chaque recherche prête ; vrai quand un identifiant a été noté.
    bool proposerPrets(const QList<RaccourciPerso> &prets);
    // Ajoute les raccourcis d'un autre lanceur, un par un, contre le carnet qui grandit.
    BilanImport importer(const QList<RaccourciPerso> &entrants, const QDateTime &le);

    friend bool operator==(const CarnetRaccourcis &, const CarnetRaccourcis &) = default;
};

size_t qHash(const CarnetRaccourcis &carnet, size_t graine = 0);

} // namespace corvane
