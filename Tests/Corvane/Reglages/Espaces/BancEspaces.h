/*
 * Gives the tests of the espaces page a bench joining a settings state to a real window arranger,
 * plus builders of sample data. A test calls creer() first, because rangeur() dereferences what it
 * made, then acts through the arranger and compares the file read back by lus() or octets(). The
 * screen builders all go through ecranBanc, so a rank means the same screen in a disposition, a
 * saved window and the simulated server.
 */
#pragma once

#include "Corvane/Fenetres/BancRangeur.h"
#include "Corvane/Reglages/BancReglages.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"

#include <QFile>
#include <QUuid>

namespace essais {

// Le banc de la page des espaces : l'état des réglages et le vrai rangeur sur un dossier temporaire, ses
// réglages écrits comme l'utilisateur les aurait laissés. On relit le fichier pour voir ce qui a été écrit.
struct BancEspaces
{
    BancReglages reglages;
    BaseRangeur fenetres;
    int bips = 0;

    // Leaves the arranger out: a test may write its own file at chemin() before creer() reads it.
    BancEspaces() { reglages.creerEtat(); }

    corvane::EtatReglages &etat() { return *reglages.etat; }
    corvane::RangeurFenetres &creer(const corvane::ReglagesFenetres &depart = {}) { return fenetres.creer(depart); }
    corvane::RangeurFenetres &rangeur() const { return *fenetres.rangeur; }
    // Les réglages tels que le fichier les tient maintenant.
    corvane::ReglagesFenetres lus() const { return corvane::ReglagesFenetres::lire(fenetres.chemin()); }
    // A file that cannot be opened gives an empty array, just like an empty file.
    QByteArray octets() const
    {
        QFile fichier(fenetres.chemin());
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }
};

// The screens stand side by side: the second starts at 1440, the third at 1440 + 1920 = 3360. Any
// rank other than 0 or 1 gives the third, whose name is empty.
inline corvane::EcranDecrit ecranBanc(int rang)
{
    using namespace Qt::StringLiterals;
    if (rang == 0)
        return {u"ECRAN-A"_s, u"Écran intégré"_s, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)};
    if (rang == 1)
        return {u"ECRAN-B"_s, u"Moniteur"_s, QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)};
    return {u"ECRAN-C"_s, QString(), QRectF(3360, 0, 1920, 1080), QRectF(3360, 0, 1920, 1080)};
}

inline plateforme::EcranServeur ecranServeurBanc(int rang)
{
    const corvane::EcranDecrit ecran = ecranBanc(rang);
    plateforme::EcranServeur serveur;
    serveur.nom = ecran.nom;
    serveur.uuid = ecran.identifiant;
    serveur.cadre = ecran.cadre;
    serveur.cadreUtile = ecran.cadreUtile;
    return serveur;
}

inline corvane::FenetreEnregistree fenetreBanc(const QString &appli, const QString &nom, const QString &titre = {},
                                               int ecran = 0)
{
    return {appli, nom, titre, ecranBanc(ecran).identifiant, QRectF(10, 10, 400, 300)};
}

// The id is new at each call, so a test keeps the object to find it again later.
inline corvane::Disposition
dispositionBanc(const QString &nom, const QList<int> &ecrans, const QList<corvane::FenetreEnregistree> &fenetres,
                const QDateTime &le = QDateTime(QDate(2026, 3, 5), QTime(14, 7), QTimeZone::utc()))
{
    corvane::Disposition disposition;
    disposition.id = QUuid::createUuid();
    disposition.nom = nom;
    disposition.enregistreeLe = le;
    for (const int rang : ecrans)
        disposition.ecrans.append(ecranBanc(rang));
    disposition.fenetres = fenetres;
    return disposition;
}

inline corvane::Setup setupBanc(const QString &nom, const QList<corvane::AppliNommee> &applis = {},
                                const QList<corvane::Disposition> &dispositions = {})
{
    corvane::Setup setup;
    setup.id = QUuid::createUuid();
    setup.nom = nom;
    setup.applis = applis;
    setup.dispositions = dispositions;
    return setup;
}

} // namespace essais
