/*
 * Turns the status of one or two registration attempts into a case, and that case into log text.
 */
#include "CorvaneCore/Clavier/IssueRaccourci.h"

namespace corvane {

QString IssueRaccourci::description() const
{
    switch (cas) {
    case Cas::enregistre:
        return QStringLiteral("enregistré");
    case Cas::partage:
        return QStringLiteral("enregistré en partage (une autre appli l'écoute aussi)");
    case Cas::dejaPris:
        return QStringLiteral("déjà pris par une autre appli");
    case Cas::refuse:
        break;
    }
    return QStringLiteral("refusé (statut %1)").arg(statut);
}

IssueRaccourci IssueRaccourci::essayer(const std::function<qint32()> &exclusif, const std::function<qint32()> &partage)
{
    const qint32 statut = exclusif();
    if (statut == statutEnregistre)
        return enregistre();
    // Only a taken key leads to the shared attempt: a status of -50 returns refuse(-50) without
    // calling partage.
    if (statut != statutDejaPris)
        return refuse(statut);
    const qint32 second = partage();
    // The qualified name is needed because the parameter partage hides the factory.
    if (second == statutEnregistre)
        return IssueRaccourci::partage();
    if (second == statutDejaPris)
        return dejaPris();
    return refuse(second);
}

} // namespace corvane
