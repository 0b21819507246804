#pragma once

#include "Plateforme/Linux/ConnexionX11.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

namespace plateforme {

// Lit une sélection tenue par une autre application, par une connexion X à nous : une propriétaire figée, qui
// répond goutte à goutte (INCR) ou qui disparaît ne retient jamais le fil plus de `borneParTour` par tour de la
// boucle d'événements ; ce qui ne se lit pas à temps ne se lit pas, et le journal le dit. Les cibles annoncées
// par une propriétaire servent tout le tour. Fil principal.
class LecteurSelectionX11 final : public QObject
{
public:
    static constexpr std::chrono::milliseconds borneParTour{40};
    // Les cibles lues d'une liste, au plus.
    static constexpr qsizetype ciblesAuPlus = 256;

    // `selection` : l'atome de la sélection (PRIMARY, CLIPBOARD), le même sur toutes les connexions.
    explicit LecteurSelectionX11(quint32 selection, const char *nom, QObject *parent = nullptr);

    // Les noms des cibles que `proprietaire` annonce ; rien quand elle ne les donne pas à temps.
    std::optional<QList<QByteArray>> cibles(quint32 proprietaire);
    // Les octets de cette cible, et le nom de leur type ; rien sans réponse à temps ou sur un refus.
    struct Donnees
    {
        QByteArray type;
        // 8, 16 ou 32 : la taille en bits de chaque valeur.
        quint8 format = 8;
        QByteArray octets;
    };
    std::optional<Donnees> lire(const QByteArray &cible);

private:
    // Faux quand le tour a déjà pris sa part de temps.
    bool tempsRestant();
    std::optional<Donnees> convertir(quint32 cible);
    void abandon(const QByteArray &cible, const char *pourquoi);
    QByteArray nomAtome(quint32 atome);
    // Demande au serveur les noms qu'on n'a pas encore, tous à la fois.
    void nommer(const QList<quint32> &atomes);

    ConnexionX11 connexion_;
    quint32 selection_;
    const char *nom_;
    bool dansUnTour_ = false;
    bool abandonDit_ = false;
    QDeadlineTimer echeance_;
    // Les cibles lues dans ce tour, et de quelle propriétaire.
    std::optional<std::pair<quint32, std::optional<QList<QByteArray>>>> cibles_;
    QHash<quint32, QByteArray> noms_;
};

} // namespace plateforme
