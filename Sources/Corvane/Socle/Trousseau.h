#pragma once

#include "Plateforme/MotsDePasse.h"

#include <QCoroTask>

#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

namespace corvane {

// Les secrets du programme, gardés au trousseau comme mots de passe génériques. Appels sans état, de tout fil : les
// synchrones attendent le trousseau, pour qui n'a rien d'autre à faire (les étapes de vérification de la clé) ;
// l'interface ne prend que ceux qui n'attendent pas. Rien n'est journalisé ici, et surtout pas un secret.
class Trousseau
{
public:
    // Un statut du trousseau autre que réussi (ou introuvable, à la lecture).
    class Erreur : public std::runtime_error
    {
    public:
        explicit Erreur(qint32 statut);

        qint32 statut;
        // La cause et ce qu'il faut faire, en français, suivies du statut entre parenthèses : la ligne des
        // vérifications et le journal.
        QString description() const;
        // La cause et ce qu'il faut faire, dans la langue de l'interface : ce que voit l'utilisateur.
        QString explication() const;

        friend bool operator==(const Erreur &a, const Erreur &b) { return a.statut == b.statut; }
    };

    // Les éléments du programme : sous l'identifiant de l'application comme service.
    static constexpr QStringView compteSession = u"session-pimlet";
    // Les libellés que montre un gestionnaire de trousseau, dans la langue de l'interface à leur création.
    static QString libelleSession();
    static constexpr QStringView compteRelais = u"relais";
    static QString libelleRelais();
    // L'identifiant de l'application.
    static QString service();
    // Celui des modes de vérification, qui ne touchent jamais aux éléments de l'utilisateur.
    static QString serviceEssai();

    explicit Trousseau(plateforme::MotsDePasse &motsDePasse);

    // Ce qui désigne un élément. Pour le supprimer, l'appelant le passe lui-même à
    // `MotsDePasse::supprimer` et juge du statut.
    static plateforme::MotsDePasse::Requete base(const QString &service, const QString &compte);

    // Le secret en texte ; rien quand l'élément n'existe pas ou que ses octets ne sont pas de
    // l'UTF-8. Lève Erreur sur tout autre statut, et sur un succès sans données.
    std::optional<QString> lire(const QString &service, const QString &compte) const;
    // La même lecture, d'une lecture faite (sans attendre, par exemple).
    static std::optional<QString> texte(const plateforme::MotsDePasse::Lecture &lecture);
    // La même lecture sans retenir le fil qui attend : le trousseau doit survivre à la tâche.
    static QCoro::Task<std::optional<QString>> lireSansAttendre(plateforme::MotsDePasse &motsDePasse, QString service,
                                                                QString compte);
    // Remplace le secret ; crée l'élément avec `libelle` quand il n'existe pas (le libellé ne
    // change plus ensuite). Lève Erreur sur un échec.
    void ecrire(const QString &secret, const QString &service, const QString &compte, const QString &libelle);

private:
    plateforme::MotsDePasse &motsDePasse_;
};

} // namespace corvane
