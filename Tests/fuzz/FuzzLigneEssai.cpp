// Les lignes de commande des modes de vérification (arguments séparés par un NUL, le premier est le programme)
// et l'entrée de « --importer-cle » (après le premier octet 0x01 : ce qui suit est l'entrée standard). Jamais
// de plantage ; une ligne qui porte un interrupteur de vérification est acceptée par un mode ou refusée avec
// une raison, jamais les deux, jamais aucun ; une clé rangée est toujours une ligne de caractères visibles.
#include "EssaiFichier.h"
#include "Verifier.h"

#include "Corvane/Essai/ChoixModeEssai.h"
#include "Corvane/Essai/EssaiAlfred.h"
#include "Corvane/Essai/EssaiSynchro.h"
#include "Corvane/Essai/EssaiTextes.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Socle/Trousseau.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

void essayerLigne(const QStringList &arguments)
{
    const bool essai = estLigneEssai(arguments);
    const std::optional<ModeEssai> mode = ModeEssai::depuis(arguments);
    // La synchro passe avant le mode général ; acceptée, elle peut encore refuser son fichier de commandes.
    const std::optional<EssaiSynchro> synchro = EssaiSynchro::depuis(arguments);
    const bool acceptee = EssaiAlfred::depuis(arguments) || EssaiTextes::depuis(arguments) ||
                          (synchro ? !EssaiSynchro::refus(arguments) : mode.has_value());
    if (synchro)
        verifier(synchro->duree >= std::chrono::seconds(1) &&
                 synchro->duree <= std::chrono::seconds(ModeEssai::dureeMax));
    const std::optional<QString> refus = refusLigneEssai(arguments);
    verifier(!acceptee || essai);
    verifier(!(acceptee && refus));
    verifier(!essai || acceptee || refus);
    // Le mode de vérification accepte ou refuse, jamais les deux.
    verifier(!(mode && ModeEssai::refus(arguments)));

    for (const QString &argument : arguments) {
        if (const std::optional<int> duree = ModeEssai::duree(argument))
            verifier(*duree >= 1 && *duree <= ModeEssai::dureeMax);
        if (const std::optional<Raccourci> combinaison = ModeEssai::combinaison(argument))
            verifier(combinaison->estValide());
    }
}

void essayerCle(const uint8_t *donnees, size_t taille)
{
    // Lue comme l'entrée standard : par son descripteur.
    const QString chemin = essais::poserFichier(u"cle"_s, donnees, taille);
    const int descripteur = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    verifier(descripteur >= 0);
    const QByteArray entree = ModeEssai::lireEntree(descripteur);
    ::close(descripteur);
    verifier(entree.size() == qsizetype(std::min<size_t>(taille, ModeEssai::tailleMaxCle + 1)));

    plateforme::MotsDePasseMemoire motsDePasse;
    const QString service = u"pimlet-essai"_s;
    ModeEssai::importerCle(motsDePasse, service, entree);
    const auto element = motsDePasse.element(Trousseau::base(service, Trousseau::compteRelais.toString()));
    if (!element)
        return;
    const QString cle = QString::fromUtf8(element->donnees);
    verifier(!cle.isEmpty() && cle.size() <= ModeEssai::tailleMaxCle);
    for (const QChar c : cle)
        verifier(c.unicode() >= 0x21 && c.unicode() <= 0x7e);
    // Rangée telle que tapée, au blanc près.
    verifier(QString::fromUtf8(entree).contains(cle));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    QLoggingCategory::setFilterRules(u"*=false"_s);
    // Les comptes rendus du mode vont sur la sortie standard : sans intérêt ici.
    const int nul = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nul >= 0) {
        ::dup2(nul, STDOUT_FILENO);
        ::close(nul);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille > 16 * 1024)
        return 0;
    if (taille >= 1 && donnees[0] == 0x01) {
        essayerCle(donnees + 1, taille - 1);
        return 0;
    }
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    essayerLigne((u"pimlet\0"_s + texte).split(QChar(u'\0')));
    return 0;
}
