#pragma once

#include "Plateforme/DescripteurAE.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace plateforme {

// Un code à quatre caractères des événements Apple (« ascr », « ---- »).
using CodeAE = quint32;

constexpr CodeAE codeAE(const char (&code)[5])
{
    return (CodeAE(quint8(code[0])) << 24) | (CodeAE(quint8(code[1])) << 16) | (CodeAE(quint8(code[2])) << 8) |
           CodeAE(quint8(code[3]));
}

// L'automatisation des autres applications : des scripts compilés dont on appelle les
// gestionnaires, les applications en cours d'exécution, et l'autorisation de les piloter.
class Automatisation
{
public:
    // Ce que le système dit d'un échec de script.
    struct InfosErreur
    {
        // Le numéro de l'erreur, quand le système en donne un.
        std::optional<int> numero;
        QString message;

        bool operator==(const InfosErreur &) const = default;
    };

    // Un événement adressé au script par le programme lui-même.
    struct Evenement
    {
        CodeAE classe = 0;
        CodeAE identifiant = 0;
        // Les paramètres par mot-clé, dans l'ordre où ils ont été posés.
        QList<std::pair<CodeAE, DescripteurAE>> parametres;

        std::optional<DescripteurAE> parametre(CodeAE motCle) const
        {
            for (const auto &[cle, valeur] : parametres)
                if (cle == motCle)
                    return valeur;
            return std::nullopt;
        }

        bool operator==(const Evenement &) const = default;
    };

    // Un script créé de son texte. Il sert sur un seul fil à la fois, pas forcément le fil principal.
    class Script
    {
    public:
        virtual ~Script() = default;
        // Rien quand la compilation réussit.
        [[nodiscard]] virtual std::optional<InfosErreur> compiler() = 0;
        // Fait exécuter l'événement par le script compilé, et attend sa réponse.
        [[nodiscard]] virtual std::variant<DescripteurAE, InfosErreur> executer(const Evenement &evenement) = 0;
    };

    virtual ~Automatisation() = default;

    // Un script de ce texte, pas encore compilé ; rien quand le système ne peut pas le créer.
    // Appelable de tout fil.
    virtual std::unique_ptr<Script> creerScript(const QString &source) = 0;

    // Le système laisse-t-il des scripts piloter les autres applications ? Faux, rien ne s'y lit chez elles : ni
    // onglets ni fenêtres de navigateur.
    virtual bool pilotable() const = 0;

    // Les identifiants de paquet des applications en cours d'exécution, dans l'ordre du système ;
    // une application sans identifiant n'y est pas. Sur le fil principal.
    virtual QStringList applicationsOuvertes() = 0;

    // Le statut de l'autorisation de piloter l'application de cet identifiant (0 : permis), en
    // laissant le système la demander à l'utilisateur. Peut attendre sa réponse : jamais sur le fil
    // principal.
    [[nodiscard]] virtual int autorisationAutomatiser(const QString &identifiant) = 0;
};

} // namespace plateforme
