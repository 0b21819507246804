/*
 * Keeps the values drawn by the update panel and turns each write into signals. The setters share
 * one helper, which ignores an equal value, otherwise stores it and emits the general signal.
 * Setters for values that alter the card's size then emit a second signal, so listeners to either
 * one read the new value.
 */
#include "Corvane/MisesAJour/EtatPilote.h"

#include <algorithm>

namespace corvane {

EtatPilote::EtatPilote(QObject *parent)
    : SourceChangements(parent)
{}

template <typename T>
bool EtatPilote::changer(T &champ, T valeur)
{
    if (champ == valeur)
        return false;
    champ = std::move(valeur);
    Q_EMIT modifie();
    return true;
}

void EtatPilote::definirEtape(std::optional<Etape> etape)
{
    if (changer(etape_, std::move(etape)))
        Q_EMIT changements();
}

void EtatPilote::definirVersion(const QString &version)
{
    changer(version_, version);
}

void EtatPilote::definirNotes(std::optional<QStringList> notes)
{
    if (notes && notes->isEmpty())
        notes.reset();
    if (changer(notes_, std::move(notes)))
        Q_EMIT changements();
}

void EtatPilote::definirRecu(quint64 recu)
{
    changer(recu_, recu);
}

void EtatPilote::definirAttendu(quint64 attendu)
{
    changer(attendu_, attendu);
}

void EtatPilote::definirExtraction(std::optional<double> extraction)
{
    changer(extraction_, extraction);
}

void EtatPilote::definirAttente(std::optional<QString> attente)
{
    if (changer(attente_, std::move(attente)))
        Q_EMIT changements();
}

void EtatPilote::definirAutomatique(bool automatique)
{
    changer(automatique_, automatique);
}

void EtatPilote::definirInstallationLongue(bool longue)
{
    if (changer(installationLongue_, longue))
        Q_EMIT changements();
}

// Dividing as doubles keeps the fraction: 25 of 100 gives 0.25. Receiving more than announced, say
// 120 of 100, gives 1.2, cut to 1.0.
std::optional<double> EtatPilote::fraction() const
{
    if (attendu_ == 0)
        return std::nullopt;
    return std::min(1.0, double(recu_) / double(attendu_));
}

} // namespace corvane
