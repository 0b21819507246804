// Analyse de la saisie : aucune saisie ni aucun nom d'agent ne doit planter.
#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    // Le nom de l'agent précède le premier octet nul ; sans octet nul, l'agent n'a pas de nom.
    const QByteArray brut(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    const qsizetype coupure = brut.indexOf('\0');
    std::optional<QString> nom;
    QString saisie = QString::fromUtf8(brut);
    if (coupure >= 0) {
        nom = QString::fromUtf8(brut.left(coupure));
        saisie = QString::fromUtf8(brut.mid(coupure + 1));
    }
    const Agent agent = Agent::talvir().nomme(nom);
    if (agent.nom && (agent.nom->isEmpty() || Texte::rogner(*agent.nom) != *agent.nom))
        std::abort();

    const AnalyseSaisie analyse(saisie, agent);
    if (analyse.agentImpose && !analyse.ressembleADemande)
        std::abort();
    if (Texte::rogner(analyse.texte) != analyse.texte)
        std::abort();
    if (!analyse.agentImpose && (analyse.texte != Texte::rogner(saisie) ||
                                 analyse.ressembleADemande != AnalyseSaisie::estUneDemande(analyse.texte)))
        std::abort();
    (void)AnalyseSaisie::estUneDemande(saisie);
    return 0;
}
