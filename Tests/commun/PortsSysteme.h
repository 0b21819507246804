#pragma once

// Les champs du paquet des ports, tous, lus par une liaison structurée sur le paquet lui-même : un champ ajouté au
// paquet sans l'être ici ne compile plus (la liaison n'a plus le bon nombre de noms), si bien que la liste des
// essais ne peut pas se laisser distancer.

#include "Plateforme/Systeme.h"

#include <QStringList>

// Dans l'ordre où le paquet les déclare.
#define PIMLET_PORTS_DU_SYSTEME(X)                                                                                     \
    X(horloge), X(planificateur), X(automatisation), X(recherche), X(catalogue), X(navigateurs), X(alfred),            \
        X(defauts), X(motsDePasse), X(session), X(panneaux), X(icones), X(espaceTravail), X(transport),                \
        X(pressePapiers), X(pressePapiersPrive), X(applisOuvertes), X(disques), X(clavier), X(inactivite),             \
        X(montreur), X(avertisseur), X(alimentation), X(corbeille), X(audio), X(activation), X(machine),               \
        X(touchesGlobales), X(serveurFenetres), X(bureau), X(apparence), X(fenetres), X(fabriqueMisesAJour)

namespace essais {

struct PortDuSysteme
{
    const char *nom;
    bool donne;
};

// Les noms des champs, autant que la liaison structurée de portsDuSysteme tient pour autant que de champs.
#define PIMLET_PORT_TEXTE(nom) #nom
inline constexpr const char *nomsDesPorts[] = {PIMLET_PORTS_DU_SYSTEME(PIMLET_PORT_TEXTE)};
#undef PIMLET_PORT_TEXTE

// Chaque champ du paquet, par son nom, et s'il est donné (pointeur non nul, fonction non vide).
inline QList<PortDuSysteme> portsDuSysteme(const plateforme::Systeme &systeme)
{
#define PIMLET_PORT_NOM(nom) nom
#define PIMLET_PORT_LU(nom)                                                                                            \
    PortDuSysteme                                                                                                      \
    {                                                                                                                  \
#nom, static_cast < bool>(nom)                                                                                 \
    }
    const auto &[PIMLET_PORTS_DU_SYSTEME(PIMLET_PORT_NOM)] = systeme;
    return {PIMLET_PORTS_DU_SYSTEME(PIMLET_PORT_LU)};
#undef PIMLET_PORT_LU
#undef PIMLET_PORT_NOM
}

// Les noms des champs laissés vides ; rien quand le paquet est entier.
inline QStringList portsManquants(const plateforme::Systeme &systeme)
{
    QStringList manquants;
    for (const PortDuSysteme &port : portsDuSysteme(systeme)) {
        if (!port.donne)
            manquants.append(QString::fromLatin1(port.nom));
    }
    return manquants;
}

} // namespace essais
