#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace corvane {

// L'assistant que la barre peut interroger : son identifiant auprès du relais et le nom que
// l'utilisateur lui a donné, qu'il tape après « @ » pour s'adresser à lui.
struct Agent
{
    Agent() = default;
    // Le nom est rogné ; vide après rognage, il est absent. L'identifiant est gardé tel quel.
    explicit Agent(QString identifiant, const std::optional<QString> &nom = std::nullopt);

    // L'agent par défaut, sans nom.
    static Agent talvir();
    // L'adresse générique, valable quel que soit le nom.
    static constexpr QStringView prefixeAssistant = u"@assistant";

    // Le même agent sous un autre nom ; absent ou blanc, l'agent n'a plus de nom.
    Agent nomme(const std::optional<QString> &nouveauNom) const;
    // Les préfixes dans l'ordre où on les essaie : « @ » + nom s'il y en a un, puis « @assistant ».
    QStringList prefixes() const;

    QString identifiant;
    std::optional<QString> nom;

    bool operator==(const Agent &autre) const = default;
};

size_t qHash(const Agent &agent, size_t graine = 0);

} // namespace corvane
