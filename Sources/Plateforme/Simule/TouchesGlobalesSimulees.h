#pragma once

#include "Plateforme/GestionnairesTouches.h"
#include "Plateforme/TouchesGlobales.h"

#include <QList>

#include <map>
#include <utility>

namespace plateforme {

// Un registre de combinaisons en mémoire. L'essai dit, combinaison par combinaison, ce que font les
// autres applications : rien (libre), la tenir seules, l'écouter en partage, ou un refus du système avec
// son code d'erreur. Nos propres enregistrements comptent aussi : une combinaison que nous tenons n'est plus libre.
class TouchesGlobalesSimulees final : public TouchesGlobales
{
public:
    enum class Occupation
    {
        libre,
        priseSeule,
        partagee,
        refusee,
    };

    struct Demande
    {
        quint16 codeTouche = 0;
        quint32 modificateurs = 0;
        quint32 numero = 0;
        bool exclusif = true;
        Issue issue = Issue::enregistree;

        friend bool operator==(const Demande &, const Demande &) = default;
    };

    struct Enregistrement
    {
        Reference reference = 0;
        quint16 codeTouche = 0;
        quint32 modificateurs = 0;
        quint32 numero = 0;
        bool exclusif = true;

        friend bool operator==(const Enregistrement &, const Enregistrement &) = default;
    };

    // Ce que font les autres de cette combinaison ; `codeErreur` (jamais 0) sert au refus.
    void occuper(quint16 codeTouche, quint32 modificateurs, Occupation occupation, qint32 codeErreur = 1);

    Essai enregistrer(quint16 codeTouche, quint32 modificateurs, quint32 numero, bool exclusif) override;
    void retirer(Reference reference) override;
    Jeton installer(std::function<void(quint32 numero)> recevoir) override;
    void desinstaller(Jeton jeton) override;

    // Une pression de l'utilisateur : chacun de nos enregistrements de cette combinaison la remet à chaque
    // gestionnaire. Rend le nombre de remises.
    int appuyer(quint16 codeTouche, quint32 modificateurs);

    // Toutes les demandes, dans l'ordre, avec ce qui leur a été répondu.
    const QList<Demande> &demandes() const { return demandes_; }
    // Nos enregistrements en vigueur, dans l'ordre où ils ont été faits.
    QList<Enregistrement> enregistrements() const;
    int gestionnaires() const { return gestionnaires_.nombre(); }

private:
    struct Etat
    {
        Occupation occupation = Occupation::libre;
        qint32 codeErreur = 1;
    };

    std::map<std::pair<quint16, quint32>, Etat> autres_;
    std::map<Reference, Enregistrement> enregistrements_;
    GestionnairesTouches gestionnaires_;
    QList<Demande> demandes_;
    Reference prochaineReference_ = 1;
};

} // namespace plateforme
