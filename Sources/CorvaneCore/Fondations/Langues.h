#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// Les langues que parle l'interface. Les textes sont écrits en français, langue de référence.
enum class LangueInterface
{
    fr,
    en,
    es,
    de,
    it,
    nl,
    ptBR
};

// Dans l'ordre du menu des langues.
inline constexpr std::array<LangueInterface, 7> toutesLesLangues = {
    LangueInterface::fr, LangueInterface::en, LangueInterface::es,  LangueInterface::de,
    LangueInterface::it, LangueInterface::nl, LangueInterface::ptBR};

// Celle des textes du code, et celle qu'on prend quand rien d'autre ne va.
inline constexpr LangueInterface langueReference = LangueInterface::fr;

// "fr", "en", …, "pt-BR" : l'identifiant de la langue, et la valeur enregistrée de son choix.
QString code(LangueInterface langue);
// Le nom de la langue dans la langue elle-même, tel que le menu le montre.
QString nomNatif(LangueInterface langue);
// Seuls les sept codes, écrits exactement comme `code` les rend (pt-BR, ni pt-br ni pt_BR).
std::optional<LangueInterface> langueDepuisCode(QStringView code);

// Un texte sur `nombre` choses prend-il sa forme au singulier ? 0 et 1 en français et en portugais du
// Brésil, 1 seulement ailleurs ; un nombre négatif est toujours au pluriel.
bool singulier(LangueInterface langue, qint64 nombre);

// Le choix de l'utilisateur : une langue fixée, ou suivre les langues préférées du système.
struct ChoixLangue
{
    // Vide : automatique.
    std::optional<LangueInterface> fixee;

    static ChoixLangue automatique() { return {}; }
    static ChoixLangue langue(LangueInterface langue) { return {langue}; }
    bool estAutomatique() const { return !fixee.has_value(); }

    // Le texte gardé dans les préférences : le code de la langue, ou le texte vide pour automatique.
    QString valeurEnregistree() const;
    // Rien, ou un texte qui n'est pas l'un des sept codes, donne automatique.
    static ChoixLangue depuisValeurEnregistree(const std::optional<QString> &valeur);

    // La langue à parler pour ce choix, selon les langues préférées du système dans leur ordre ; « C » : anglais.
    LangueInterface resoudre(const QStringList &preferences) const;
    // La langue de l'interface qui répond à un identifiant de langue préférée (en_GB, pt-PT, de-AT …).
    static std::optional<LangueInterface> correspondance(QStringView identifiant);

    bool operator==(const ChoixLangue &) const = default;
};

inline size_t qHash(ChoixLangue choix, size_t graine = 0)
{
    return qHashMulti(graine, choix.fixee.has_value(), choix.fixee.has_value() ? static_cast<int>(*choix.fixee) : -1);
}

} // namespace corvane
