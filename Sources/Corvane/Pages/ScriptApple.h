#pragma once

#include "Plateforme/Automatisation.h"
#include "Plateforme/DescripteurAE.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace corvane {

// Le moteur d'un script : il garde le texte d'un script, le compile une fois, et en appelle les
// gestionnaires par leur nom avec des paramètres, toujours sur sa propre file, une exécution à la
// fois. Le fil principal n'attend jamais : l'appelant est suspendu et reprend sur son fil.
class ScriptApple
{
public:
    using Descripteur = plateforme::DescripteurAE;
    using Parametres = std::function<QList<Descripteur>()>;
    template <typename T>
    using Decodeur = std::function<std::optional<T>(const Descripteur &reponse)>;

    // L'échec d'un appel, avec le numéro d'erreur du script ou des événements Apple.
    struct Echec : std::exception
    {
        explicit Echec(int code);

        int code = 0;

        const char *what() const noexcept override { return description_.c_str(); }
        bool operator==(const Echec &autre) const { return code == autre.code; }

    private:
        std::string description_;
    };

    // Faute de meilleur numéro : script impossible à créer, erreur sans numéro, réponse refusée
    // par le décodeur.
    static constexpr int codeInconnu = -1703;
    // L'utilisateur n'a pas permis de piloter l'application (-1743), ou le système devrait d'abord
    // le lui demander (-1744).
    static const QSet<int> codesAutorisation;

    // `nom` ne sert qu'à nommer la file. Rien n'est compilé avant le premier appel.
    ScriptApple(plateforme::Automatisation &hote, const QString &nom, QString source);
    ScriptApple(const ScriptApple &) = delete;
    ScriptApple &operator=(const ScriptApple &) = delete;
    // Attend la fin des appels en cours et en file.
    ~ScriptApple();

    // Appelle le gestionnaire `gestionnaire` : les paramètres sont produits sur la file, la réponse
    // y est décodée. Rend la valeur décodée ; lève Echec (code du script, ou codeInconnu quand le
    // décodeur ne rend rien).
    template <typename T>
    QCoro::Task<T> appeler(QString gestionnaire, Parametres parametres, Decodeur<T> decoder);
    template <typename T>
    QCoro::Task<T> appeler(QString gestionnaire, Decodeur<T> decoder)
    {
        return appeler<T>(std::move(gestionnaire), Parametres(), std::move(decoder));
    }

    // Les éléments d'une liste ; rien pour une valeur absente ou qui n'est pas une liste.
    static std::optional<QList<Descripteur>> elements(const std::optional<Descripteur> &descripteur);
    static Descripteur liste(const QList<Descripteur> &elements);
    // L'échec que disent les informations d'erreur du système.
    static Echec echec(const std::optional<plateforme::Automatisation::InfosErreur> &infos);

private:
    // Marque le fil courant comme celui de la file de ce script, le temps d'un appel.
    struct SurLaFile
    {
        explicit SurLaFile(const ScriptApple *script);
        ~SurLaFile();
        SurLaFile(const SurLaFile &) = delete;
        SurLaFile &operator=(const SurLaFile &) = delete;

        const ScriptApple *precedent;
    };

    // Sur la file seulement.
    Descripteur executer(const QString &gestionnaire, const QList<Descripteur> &parametres);
    plateforme::Automatisation::Script &compiler();
    bool surLaFile() const;

    plateforme::Automatisation &hote_;
    const QString source_;
    std::unique_ptr<plateforme::Automatisation::Script> compile_;
    // Déclarée en dernier : détruite d'abord, elle attend la fin des appels avant que le reste s'en aille.
    QThreadPool file_;
};

template <typename T>
QCoro::Task<T> ScriptApple::appeler(QString gestionnaire, Parametres parametres, Decodeur<T> decoder)
{
    using Issue = std::variant<T, std::exception_ptr>;
    const QFuture<Issue> appel =
        QtConcurrent::run(&file_,
                          [this, gestionnaire = std::move(gestionnaire), parametres = std::move(parametres),
                           decoder = std::move(decoder)]() -> Issue {
                              const SurLaFile marque(this);
                              try {
                                  const Descripteur reponse =
                                      executer(gestionnaire, parametres ? parametres() : QList<Descripteur>());
                                  std::optional<T> valeur = decoder(reponse);
                                  if (!valeur)
                                      throw Echec(codeInconnu);
                                  return Issue(std::in_place_index<0>, std::move(*valeur));
                              } catch (...) {
                                  return Issue(std::in_place_index<1>, std::current_exception());
                              }
                          });
    Issue issue = co_await appel;
    if (issue.index() == 1)
        std::rethrow_exception(std::get<1>(issue));
    co_return std::get<0>(std::move(issue));
}

} // namespace corvane
