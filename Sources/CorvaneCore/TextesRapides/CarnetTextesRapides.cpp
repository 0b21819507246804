/*
 * Holds the ordered list of quick texts and converts it to and from JSON, with reading and writing
 * delegated to Fichiers. Every edit goes through enregistrer, which runs valider first and changes
 * the list only when a cleaned text comes back. Identity rests on the id, while uniqueness rests
 * on the word's key, so the two are looked up separately.
 */
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"

#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace D = DecodageJSON;

// The parameter hides the member of the same name: the inner textes is the argument being moved,
// the outer one the field. version keeps its default.
CarnetTextesRapides::CarnetTextesRapides(QList<TexteRapide> textes)
    : textes(std::move(textes))
{}

QList<TexteRapide> CarnetTextesRapides::actifs() const
{
    QList<TexteRapide> resultat;
    for (const TexteRapide &texte : textes) {
        if (texte.actif)
            resultat.append(texte);
    }
    return resultat;
}

CarnetTextesRapides CarnetTextesRapides::lire(const QString &chemin)
{
    return Fichiers::lireCarnet<CarnetTextesRapides>(chemin, versionActuelle, [](const QJsonObject &objet) {
        return CarnetTextesRapides(D::elementsAuMieux(objet, u"textes", TexteRapide::depuisJSON));
    });
}

void CarnetTextesRapides::ecrire(const QString &chemin) const
{
    // This check comes before any write because versJSON always stamps version 1 and writes only
    // the texts it holds, which would downgrade a newer notebook.
    if (ecritParUneVersionPlusRecente())
        throw Erreur(version);
    Fichiers::ecrireDonnees(chemin, versJSON());
}

QJsonObject CarnetTextesRapides::versJSON() const
{
    QJsonArray tableau;
    for (const TexteRapide &texte : textes)
        tableau.append(texte.versJSON());
    // Une version ancienne (0 ou moins) se réécrit dans la forme d'aujourd'hui.
    return QJsonObject{{u"textes"_s, tableau}, {u"version"_s, versionActuelle}};
}

CarnetTextesRapides CarnetTextesRapides::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = D::objet(valeur);
    const auto lireTextes = [](const QJsonValue &v) { return D::elements(v, TexteRapide::depuisJSON); };
    CarnetTextesRapides carnet(D::optionnel(objet, u"textes", lireTextes).value_or(QList<TexteRapide>()));
    // Set after construction, since the constructor leaves the current version in place. A missing
    // key means the current version, just as a missing « textes » means an empty list.
    carnet.version = D::optionnel(objet, u"version", D::entier).value_or(versionActuelle);
    return carnet;
}

// The pointer refers to an element of textes, so it must not be kept across a change to the list.
const TexteRapide *CarnetTextesRapides::proprietaire(QStringView mot, const std::optional<QUuid> &sauf) const
{
    const QString cle = TexteRapide::cle(mot);
    for (const TexteRapide &texte : textes) {
        // Skipping this id lets a text be saved again without clashing with its own stored copy.
        if (sauf && texte.id == *sauf)
            continue;
        if (TexteRapide::memesCles(texte.cle(), cle))
            return &texte;
    }
    return nullptr;
}

ValidationTexteRapide CarnetTextesRapides::valider(const TexteRapide &texte) const
{
    TexteRapide propre = texte;
    // Only the word is trimmed; the text keeps its leading and trailing spaces.
    propre.mot = Texte::rogner(texte.mot);
    const std::optional<ErreurTexteRapide> forme = propre.erreurDeForme();
    // Un texte vide ne se signale qu'après un mot déjà pris : le mot se corrige d'abord.
    if (forme && forme->cas != ErreurTexteRapide::Cas::texteVide)
        return *forme;
    if (const TexteRapide *autre = proprietaire(propre.mot, propre.id))
        return ErreurTexteRapide::dejaPris(autre->mot);
    if (forme)
        return *forme;
    return propre;
}

ValidationTexteRapide CarnetTextesRapides::enregistrer(const TexteRapide &texte)
{
    ValidationTexteRapide resultat = valider(texte);
    // get_if gives null when validation returned an error, and the list is then left as it was.
    if (const auto *propre = std::get_if<TexteRapide>(&resultat)) {
        const auto place = std::find_if(textes.begin(), textes.end(),
                                        [&](const TexteRapide &range) { return range.id == propre->id; });
        if (place != textes.end())
            *place = *propre;
        else
            textes.append(*propre);
    }
    return resultat;
}

void CarnetTextesRapides::supprimer(const QUuid &idDonne)
{
    // Copié : l'identifiant peut venir du texte même qu'on retire.
    const QUuid id = idDonne;
    textes.removeIf([&](const TexteRapide &texte) { return texte.id == id; });
}

bool CarnetTextesRapides::brouillonModifie(const TexteRapide &brouillon) const
{
    for (const TexteRapide &range : textes) {
        // The comparison is on raw values, so a space added around the word already counts as a
        // change.
        if (range.id == brouillon.id)
            return range.mot != brouillon.mot || range.texte != brouillon.texte;
    }
    return !Texte::rogner(brouillon.mot + brouillon.texte).isEmpty();
}

QList<Masquage> CarnetTextesRapides::masquages(const TexteRapide &texte) const
{
    // The qualified name is required: inside the class, masquages would name this method and not
    // the free function.
    return corvane::masquages(texte, textes);
}

size_t qHash(const CarnetTextesRapides &carnet, size_t graine)
{
    return qHashMulti(graine, carnet.version, carnet.textes);
}

} // namespace corvane
