#pragma once

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <variant>

namespace corvane {

// Le texte rapide nettoyé, ou ce qui l'empêche d'entrer dans le carnet.
using ValidationTexteRapide = std::variant<TexteRapide, ErreurTexteRapide>;

// Le carnet des textes rapides, tel que rangé dans « textes-rapides.json ». Une simple valeur :
// seuls `lire` et `ecrire` touchent au disque.
struct CarnetTextesRapides
{
    static constexpr qint64 versionActuelle = 1;

    // Un carnet d'une version plus récente n'est jamais réécrit.
    using Erreur = ErreurVersionCarnet;

    qint64 version = versionActuelle;
    // Dans l'ordre de l'utilisateur ; les nouveaux vont à la fin.
    QList<TexteRapide> textes;

    CarnetTextesRapides() = default;
    explicit CarnetTextesRapides(QList<TexteRapide> textes);

    bool ecritParUneVersionPlusRecente() const { return version > versionActuelle; }
    // Les textes actifs, dans l'ordre du carnet : ceux que la barre et le guet des touches reçoivent.
    QList<TexteRapide> actifs() const;

    // Un fichier absent donne le carnet vide, sans rien créer. Lève ErreurFichier ou ErreurDecodage.
    // La version est lue d'abord : le carnet d'une version plus récente se lit au mieux (ce qui ne se
    // décode pas est laissé de côté) au lieu d'être déclaré illisible, et garde sa version.
    static CarnetTextesRapides lire(const QString &chemin);
    // Dossier créé au besoin, écriture atomique, toujours en version 1. Lève Erreur (version plus
    // récente : rien n'est touché), ErreurFichier ou ErreurEncodage ; l'ancien fichier reste entier.
    void ecrire(const QString &chemin) const;

    // « textes » et « version » (1), toujours.
    QJsonObject versJSON() const;
    // Les deux clés facultatives ; une clé mal typée ou un élément indécodable fait tout échouer.
    static CarnetTextesRapides depuisJSON(const QJsonValue &valeur);

    // Le premier texte (actif ou non) dont le mot, en minuscules, est celui-ci ; `sauf` laissé de côté.
    const TexteRapide *proprietaire(QStringView mot, const std::optional<QUuid> &sauf = std::nullopt) const;
    // Une copie au mot rogné, ou la première faute : forme du mot, mot déjà pris, puis texte vide.
    // Le carnet ne change pas.
    ValidationTexteRapide valider(const TexteRapide &texte) const;
    // La validation, puis le remplacement à sa place ou l'ajout à la fin.
    ValidationTexteRapide enregistrer(const TexteRapide &texte);
    // Retire chaque texte de cet identifiant ; un inconnu ne change rien.
    void supprimer(const QUuid &id);
    // Vrai quand la copie de l'éditeur diffère de ce qui est rangé (l'interrupteur « actif » ne compte
    // pas) ; pour un texte pas encore rangé, dès que le mot ou le texte porte un caractère visible.
    bool brouillonModifie(const TexteRapide &brouillon) const;
    // Les mots actifs que ce texte masque ou qui le masquent, dans l'ordre du carnet.
    QList<Masquage> masquages(const TexteRapide &texte) const;

    friend bool operator==(const CarnetTextesRapides &, const CarnetTextesRapides &) = default;
};

size_t qHash(const CarnetTextesRapides &carnet, size_t graine = 0);

} // namespace corvane
