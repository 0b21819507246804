// Ce que le mode d'emploi cite du programme (ses messages en anglais, la langue du mode d'emploi) est ce que le
// programme dit : un texte changé d'un seul côté se voit ici.

#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Compte/Compte.h"
#include "CorvaneCore/Compte/ErreurCompte.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Le mode d'emploi, chaque suite de blancs réduite à une espace : une citation coupée en fin de ligne s'y lit entière.
QString modeDEmploi()
{
    QFile fichier(QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/../README.md"));
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(fichier.readAll()).simplified();
}

} // namespace

// Ce qu'une personne lit sans assistant ni compte, cité entre guillemets par le mode d'emploi.
TEST(ModeDEmploi, LesMessagesDeLAssistantEtDuCompteSontCeuxDuProgramme)
{
    const QString texte = modeDEmploi();
    ASSERT_FALSE(texte.isEmpty());
    const corvane::RemplacementLocalisation anglais(corvane::LangueInterface::en);
    using corvane::Compte;
    using corvane::ErreurCompte;
    using corvane::ErreurRelais;
    const corvane::Agent anonyme = corvane::Agent::talvir();
    const QString cites[] = {
        corvane::TextesAssistant::demander(anonyme),
        corvane::TextesAssistant::message(anonyme, ErreurRelais(ErreurRelais::Cas::cleAbsente)),
        corvane::Localisation::texte(u"Réessayer"),
        Compte::texte(ErreurCompte(ErreurCompte::Cas::horsLigne)),
        Compte::texte(ErreurCompte(ErreurCompte::Cas::serviceIndisponible)),
    };
    for (const QString &cite : cites)
        EXPECT_TRUE(texte.contains(u'"' + cite + u'"')) << cite.toStdString();
}
