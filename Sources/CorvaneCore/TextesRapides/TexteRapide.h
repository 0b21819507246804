#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimeZone>
#include <QUuid>

#include <array>
#include <optional>

namespace corvane {

// Pourquoi un texte rapide ne peut pas être enregistré. Seul `motDejaPris` porte une valeur :
// le mot, tel qu'il est rangé, du texte rapide qui le possède déjà.
struct ErreurTexteRapide
{
    enum class Cas
    {
        motDejaPris,
        motVide,
        motTropCourt,
        motAvecEspace,
        motReserve,
        texteVide,
        carnetEnLectureSeule,
    };

    Cas cas = Cas::motVide;
    QString motPris;

    static ErreurTexteRapide dejaPris(const QString &mot) { return {Cas::motDejaPris, mot}; }

    friend bool operator==(const ErreurTexteRapide &, const ErreurTexteRapide &) = default;
};

// Ce que le presse-papiers recevra : le texte sans ses marques et les flèches gauches qui
// ramènent le curseur là où était la marque du curseur.
struct TexteDeveloppe
{
    QString texte;
    qsizetype reculs = 0;

    friend bool operator==(const TexteDeveloppe &, const TexteDeveloppe &) = default;
};

// Un mot qui ne peut jamais se déclencher : un mot plus court, actif, part avant lui.
struct Masquage
{
    QString cache;
    QString par;

    friend bool operator==(const Masquage &, const Masquage &) = default;
};

size_t qHash(const Masquage &masquage, size_t graine = 0);

// Un texte rapide : le mot tapé n'importe où et le texte qui le remplace.
struct TexteRapide
{
    QUuid id;
    QString mot;
    QString texte;
    bool actif = true;

    // Longueur minimale d'un mot, en caractères perçus.
    static constexpr qsizetype longueurMin = 2;

    // Les marques qu'un texte peut porter, dans l'ordre des pastilles de l'éditeur.
    enum class Marque
    {
        date,
        heure,
        pressePapiers,
        curseur,
    };
    static constexpr std::array<Marque, 4> toutesLesMarques{Marque::date, Marque::heure, Marque::pressePapiers,
                                                            Marque::curseur};
    // Noms d'une marque, le français d'abord.
    static QStringList noms(Marque marque);
    static QString nom(Marque marque, bool francais);

    // Les mots se comparent en minuscules seulement : ni accents ni largeur ne sont pliés.
    QString cle() const { return cle(mot); }
    static QString cle(QStringView mot);
    // Comparaisons de clés, à l'équivalence canonique près et caractère perçu par caractère perçu.
    static bool memesCles(QStringView a, QStringView b);
    static bool cleCommencePar(QStringView cle, QStringView debut);
    // La clé sans les caractères de tête qui ne sont ni lettre ni chiffre (« /rdv » → « rdv »).
    QString cleSansPrefixe() const;
    // Première ligne non vide, sans espaces ni tabulations de bord.
    QString apercu() const;
    // Première faute de forme du mot ou du texte ; jamais `motDejaPris` ni `carnetEnLectureSeule`.
    std::optional<ErreurTexteRapide> erreurDeForme() const;

    // Remplit les marques juste avant le collage. `pressePapiers` est vide (nullopt) quand le
    // presse-papiers n'a pas de texte ou ne doit pas être inséré.
    TexteDeveloppe developper(const QDateTime &date, const QLocale &locale, const QTimeZone &fuseau,
                              const std::optional<QString> &pressePapiers) const;

    // Objet JSON d'un élément du carnet : « id », « mot », « texte », « actif ».
    QJsonValue versJSON() const;
    // Lève ErreurDecodage sur une clé manquante ou d'un autre type.
    static TexteRapide depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const TexteRapide &, const TexteRapide &) = default;
};

size_t qHash(const TexteRapide &texte, size_t graine = 0);

// Les mots masqués par le texte rapide `edite`, ou qui le masquent, parmi les textes actifs du
// carnet, dans l'ordre du carnet. Un simple avis : rien n'empêche l'enregistrement.
QList<Masquage> masquages(const TexteRapide &edite, const QList<TexteRapide> &carnet);

} // namespace corvane
