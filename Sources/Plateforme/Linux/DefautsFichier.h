#pragma once

#include "Plateforme/Defauts.h"

#include <QJsonObject>

#include <sys/types.h>

namespace plateforme {

// Les préférences dans un fichier JSON du dossier de configuration de l'application. Chaque
// modification réécrit le fichier d'un coup ; une modification faite à la main pendant que le
// programme tourne est relue avant la lecture ou l'écriture suivante, pour ne pas l'écraser.
//
// Forme : un objet, une clé par préférence. Booléen, texte et liste de textes en JSON ; des
// données en {"donnees" : base64}. Une entrée d'une autre forme se lit comme absente et se garde
// telle quelle. Un fichier illisible est mis de côté (« defauts-illisible.json ») avant la
// première écriture, jamais écrasé.
class DefautsFichier final : public Defauts
{
public:
    // Une poignée de clés : au-delà, le fichier n'est pas celui du programme, et il est illisible.
    static constexpr qint64 tailleMax = 1024 * 1024;

    explicit DefautsFichier(QString chemin);

    // « defauts.json » du dossier de configuration de l'application.
    static QString cheminParDefaut();

    std::optional<ValeurDefaut> valeur(QStringView cle) const override;
    // Un échec d'écriture est journalisé ; la valeur reste en mémoire pour cette exécution et
    // la prochaine modification retente l'écriture de tout le fichier.
    void ecrire(QStringView cle, const ValeurDefaut &valeur) override;
    void supprimer(QStringView cle) override;

    const QString &chemin() const { return chemin_; }

private:
    struct Empreinte
    {
        bool present = false;
        dev_t peripherique = 0;
        ino_t noeud = 0;
        off_t taille = 0;
        qint64 modification = 0; // nanosecondes

        friend bool operator==(const Empreinte &, const Empreinte &) = default;
    };

    Empreinte empreinteActuelle() const;
    void relireSiChange() const;
    void enregistrer();
    [[nodiscard]] bool mettreDeCoteSiIllisible();

    QString chemin_;
    // Le fichier tel que lu ou écrit en dernier, et son empreinte à ce moment.
    mutable QJsonObject contenu_;
    mutable Empreinte empreinte_;
    mutable bool illisible_ = false;
};

} // namespace plateforme
