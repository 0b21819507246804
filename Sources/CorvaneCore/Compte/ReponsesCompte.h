#pragma once

#include "CorvaneCore/Raccourcis/CarnetPartage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// Une connexion réussie : le jeton que portent ensuite les appels authentifiés.
struct SessionOuverte
{
    QString jeton;

    friend bool operator==(const SessionOuverte &, const SessionOuverte &) = default;
};

// Un Mac du compte, tel que le serveur le liste.
struct AppareilSynchronise
{
    QString id;
    QString nom;
    std::optional<QDateTime> synchroLe;
    bool ceMac = false;

    friend bool operator==(const AppareilSynchronise &, const AppareilSynchronise &) = default;
};

// Un carnet publié par un autre Mac.
struct CarnetRecu
{
    QString appareil;
    // Vide quand le serveur n'en donne pas.
    QString nom;
    CarnetPartage carnet;

    friend bool operator==(const CarnetRecu &, const CarnetRecu &) = default;
};

// Ce qu'un téléchargement a rapporté, toutes pages mises bout à bout.
struct Reception
{
    // À rendre comme « depuis » la prochaine fois.
    qint64 repere = 0;
    QList<CarnetRecu> carnets;
    // Entrées illisibles ou d'un format plus récent, laissées de côté.
    qint64 ignores = 0;

    friend bool operator==(const Reception &, const Reception &) = default;
};

// Une page du téléchargement.
struct PageCarnets
{
    qint64 repere = 0;
    QList<CarnetRecu> carnets;
    qint64 ignores = 0;
    bool suite = false;

    friend bool operator==(const PageCarnets &, const PageCarnets &) = default;
};

// La lecture des réponses 2xx du serveur des comptes. Un corps qui n'a pas la forme attendue lève
// ErreurCompte::reponseInattendue(200) ; rien de partiel, jamais d'autre exception.
namespace ReponsesCompte {

SessionOuverte sessionOuverte(const QByteArray &corps);
// Un objet JSON, dont rien n'est lu.
void etat(const QByteArray &corps);
QList<AppareilSynchronise> appareils(const QByteArray &corps);
// Les entrées illisibles sont comptées, jamais fatales.
PageCarnets page(const QByteArray &corps);

} // namespace ReponsesCompte

} // namespace corvane
