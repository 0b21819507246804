#pragma once

#include <QList>
#include <QString>

namespace plateforme {

// La session de l'utilisateur : comment ce lancement s'est fait, les ouvertures de session
// enregistrées par le système, et l'élément qui lance le programme à l'ouverture de session.
class Session
{
public:
    // Une ouverture de session en cours, d'un processus d'utilisateur, telle que le système la garde.
    struct Connexion
    {
        QString utilisateur;
        // Sur la console ou un poste graphique (pas un terminal distant ou virtuel).
        bool console = false;
        qint64 secondes = 0; // depuis le 1er janvier 1970 UTC
        qint32 microsecondes = 0;

        friend bool operator==(const Connexion &, const Connexion &) = default;
    };

    virtual ~Session() = default;

    // Le système a lancé le programme comme élément d'ouverture de session.
    virtual bool lanceCommeElementDeSession() const = 0;
    // Le nom court de l'utilisateur courant.
    virtual QString nomUtilisateur() const = 0;
    // Les ouvertures de session enregistrées, lues d'une traite.
    virtual QList<Connexion> connexions() const = 0;

    // Inscrit (vrai) ou retire (faux) le programme des éléments d'ouverture de session. Lève
    // l'erreur du système telle quelle. Retirer un élément absent n'est pas une erreur.
    virtual void reglerElementDeSession(bool inscrire) = 0;
    // Le programme est inscrit comme élément d'ouverture de session.
    virtual bool elementDeSessionInscrit() const = 0;
};

} // namespace plateforme
