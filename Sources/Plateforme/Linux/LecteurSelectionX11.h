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

// Lit une sélection tenue par une autre application, par une connexion X à nous. Chaque lecture a deux bornes :
// le temps et les octets. Sur le fil principal, la lecture est le tour de la boucle d'événements (`borneParTour`) ;
// ailleurs, elle va de `commencerLecture` au suivant. L'échéance se regarde avant chaque événement et chaque
// réponse attendus : une propriétaire figée, qui répond goutte à goutte (INCR), par morceaux sans fin, qui
// disparaît ou qui noie notre connexion d'événements ne retient jamais le fil au-delà. Une lecture garde au plus
// `octetsAuPlus` : ce qui dépasse est jeté, et les cibles suivantes de la même lecture ne se lisent plus. Ce qui ne
// se lit pas ne se lit pas, et le journal le dit. Les cibles annoncées par une propriétaire et les noms d'atomes
// ne servent que la lecture en cours.
class LecteurSelectionX11 final : public QObject
{
public:
    static constexpr std::chrono::milliseconds borneParTour{40};
    // Les cibles lues d'une liste, au plus : bien plus que n'en annonce toute application.
    static constexpr qsizetype ciblesAuPlus = 128;
    // Un nom de cible ou de type plus long n'est le nom d'aucun format : il est laissé.
    static constexpr qsizetype longueurNomAuPlus = 255;
    // Une sélection de 64 Mo passe entière ; au-delà, c'est une propriétaire qui enfle sans fin.
    static constexpr qsizetype octetsAuPlus = qsizetype(80) * 1024 * 1024;
    // Une propriété se lit par parts de 1 Mio au plus : une grosse lecture n'accapare pas le serveur.
    static constexpr qsizetype partAuPlus = qsizetype(1) * 1024 * 1024;

    // `selection` : l'atome de la sélection (PRIMARY, CLIPBOARD), le même sur toutes les connexions.
    explicit LecteurSelectionX11(quint32 selection, const char *nom, QObject *parent = nullptr);

    // Hors du fil principal : ouvre une lecture de `duree` et de `octetsAuPlus`, pour toutes les demandes qui
    // suivent jusqu'au prochain appel.
    void commencerLecture(std::chrono::milliseconds duree);

    // Les noms des cibles que `proprietaire` annonce ; rien quand elle ne les donne pas à temps.
    std::optional<QList<QByteArray>> cibles(quint32 proprietaire);
    // Les octets de cette cible, et le nom de leur type ; rien sans réponse à temps, sur un refus ou au-delà des
    // octets de la lecture.
    struct Donnees
    {
        QByteArray type;
        // 8, 16 ou 32 : la taille en bits de chaque valeur.
        quint8 format = 8;
        QByteArray octets;
    };
    std::optional<Donnees> lire(const QByteArray &cible);

private:
    // Faux quand la lecture a déjà pris son temps.
    bool tempsRestant();
    void nouvelleLecture(std::chrono::milliseconds duree);
    std::optional<Donnees> convertir(quint32 cible, const QByteArray &nomCible);
    void abandon(const QByteArray &cible, const char *pourquoi);
    // La réponse à la demande `numero`, attendue jusqu'à l'échéance ; nulle au-delà, ou sur une erreur du serveur,
    // que `refusee` dit.
    void *attendreReponse(unsigned int numero, bool *refusee = nullptr);
    QByteArray nomAtome(quint32 atome);
    // Demande au serveur les noms qu'on n'a pas encore, tous à la fois, sous l'échéance.
    void nommer(const QList<quint32> &atomes);

    ConnexionX11 connexion_;
    quint32 selection_;
    const char *nom_;
    bool horsBoucle_ = false;
    bool dansUnTour_ = false;
    bool abandonDit_ = false;
    QDeadlineTimer echeance_;
    qsizetype octetsRestants_ = octetsAuPlus;
    // Les cibles lues dans cette lecture, et de quelle propriétaire.
    std::optional<std::pair<quint32, std::optional<QList<QByteArray>>>> cibles_;
    // Les noms lus dans cette lecture, et l'atome de chaque cible annoncée.
    QHash<quint32, QByteArray> noms_;
    QHash<QByteArray, quint32> atomesCibles_;
};

} // namespace plateforme
