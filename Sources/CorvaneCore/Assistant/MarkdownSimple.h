#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace corvane {

// Un bloc d'une réponse de l'assistant. Les champs qui ne servent pas au genre restent vides.
struct BlocMarkdown
{
    enum class Genre
    {
        titre,
        paragraphe,
        liste,
        code,
        citation,
        separateur,
    };

    Genre genre = Genre::paragraphe;
    // Titre : de 1 à 6.
    int niveau = 0;
    // Titre, paragraphe, code, citation ; les lignes jointes par « \n ».
    QString texte;
    // Liste : le numéro du premier élément, rien pour une liste à puces.
    std::optional<qint64> debut;
    QStringList elements;

    static BlocMarkdown titre(int niveau, QString texte) { return {Genre::titre, niveau, std::move(texte), {}, {}}; }
    static BlocMarkdown paragraphe(QString texte) { return {Genre::paragraphe, 0, std::move(texte), {}, {}}; }
    static BlocMarkdown liste(std::optional<qint64> debut, QStringList elements)
    {
        return {Genre::liste, 0, {}, debut, std::move(elements)};
    }
    static BlocMarkdown code(QString texte) { return {Genre::code, 0, std::move(texte), {}, {}}; }
    static BlocMarkdown citation(QString texte) { return {Genre::citation, 0, std::move(texte), {}, {}}; }
    static BlocMarkdown separateur() { return {Genre::separateur, 0, {}, {}, {}}; }

    bool operator==(const BlocMarkdown &) const = default;
};

// Un morceau du texte d'un bloc, avec ses styles. `lien` n'est présent que pour une adresse qu'on peut suivre
// sans danger (http, https, mailto) : tout autre lien reste du texte.
struct SegmentMarkdown
{
    QString texte;
    bool gras = false;
    bool italique = false;
    bool code = false;
    bool barre = false;
    std::optional<QString> lien;

    bool operator==(const SegmentMarkdown &) const = default;
};

// Le découpage d'une réponse en blocs, ligne à ligne, en une passe, sans jamais échouer.
namespace MarkdownSimple {

QList<BlocMarkdown> blocs(QStringView texte);

// Les essais de ligne, sur une ligne déjà rognée de ses espaces et tabulations.
// Un titre : de 1 à 6 « # » puis une espace ; le niveau et le reste rogné.
std::optional<std::pair<int, QString>> titre(QStringView ligne);
// Au moins trois « - », « * » ou « _ » tous pareils, espaces ignorées.
bool estSeparateur(QStringView ligne);
// « - », « * », « + » ou « • » puis une espace ; le reste rogné.
std::optional<QString> elementAPuce(QStringView ligne);
// Des chiffres (un entier de 64 bits), « . » ou « ) », puis une espace ; le numéro et le reste rogné.
std::optional<std::pair<qint64, QString>> elementNumerote(QStringView ligne);

// Le numéro à montrer devant l'élément `position` (depuis 0) d'une liste qui commence à `debut` ; rien pour une
// liste à puces, ni quand le numéro sortirait des entiers de 64 bits : l'élément se montre alors sans numéro.
std::optional<qint64> numeroElement(std::optional<qint64> debut, qsizetype position);

// Le texte d'un bloc lu en ligne seulement : gras, italique, barré, code, liens et adresses entre chevrons ;
// les espaces et les retours à la ligne restent tels quels. Ne fait jamais échouer : ce qui ne se lit pas
// reste du texte. Les segments voisins de mêmes styles sont fondus.
QList<SegmentMarkdown> enLigne(QStringView texte);
// La destination d'un lien quand on peut la suivre : une adresse absolue http, https ou mailto.
std::optional<QString> lienSuivable(QStringView destination);

} // namespace MarkdownSimple
} // namespace corvane
