// Une adresse ouverte sans xdg-open, sur un vrai serveur X où Qt cherche lui-même un navigateur : l'échec arrive à
// qui l'attend, et rien ne s'écrit sur les erreurs, le journal étant celui par défaut.
#include "commun/ServeurX.h"
#include "commun/VariableDetournee.h"

#include "Plateforme/Linux/EspaceTravailLinux.h"

#include <QList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

using namespace Qt::StringLiterals;
using plateforme::EspaceTravailLinux;

namespace {

// Le temps de sa vie, ce que le programme écrit sur les erreurs (le descripteur 2) va dans un fichier.
class ErreursDuProgramme
{
public:
    ErreursDuProgramme()
    {
        EXPECT_TRUE(fichier_.open());
        std::fflush(stderr);
        sauve_ = ::dup(STDERR_FILENO);
        ::dup2(int(fichier_.handle()), STDERR_FILENO);
    }
    ~ErreursDuProgramme() { rendre(); }
    ErreursDuProgramme(const ErreursDuProgramme &) = delete;
    ErreursDuProgramme &operator=(const ErreursDuProgramme &) = delete;

    // Rend les erreurs à leur place ; ce qui y a été écrit.
    QByteArray lire()
    {
        rendre();
        fichier_.seek(0);
        return fichier_.readAll();
    }

private:
    void rendre()
    {
        if (sauve_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(sauve_, STDERR_FILENO);
        ::close(sauve_);
        sauve_ = -1;
    }

    QTemporaryFile fichier_;
    int sauve_ = -1;
};

class OuvertureSansOuvreurSurX : public SurServeurX
{
protected:
    QTemporaryDir vide;
    // Un dossier d'exécution privé, comme celui d'une session : Qt n'a pas à dire qu'il en manque.
    QTemporaryDir execution;
};

// Ni xdg-open ni navigateur sur le chemin de recherche : Qt, à qui l'adresse passe, n'en trouve pas. La carte dit
// l'échec ; Qt n'écrit rien sur les erreurs, ni pour une page ni pour un fichier (sa ligne citerait l'adresse).
TEST_F(OuvertureSansOuvreurSurX, RienNeSEcritSurLesErreurs)
{
    ASSERT_TRUE(vide.isValid() && execution.isValid());
    const VariableDetournee session("XDG_RUNTIME_DIR", execution.path());
    const VariableDetournee chemin("PATH", vide.path());
    const VariableDetournee navigateur("BROWSER", QString());
    const VariableDetournee parDefaut("DEFAULT_BROWSER", QString());
    EspaceTravailLinux espace;
    const corvane::Adresse page = *corvane::Adresse::analyser(u"https://exemple.fr/secret?jeton=abc"_s);
    const corvane::Adresse fichier = corvane::Adresse::depuisChemin(vide.filePath(u"notes.txt"_s));
    for (const corvane::Adresse &adresse : {page, fichier}) {
        SCOPED_TRACE(adresse.texte().toStdString());
        QList<plateforme::RefusOuverture> echecs;
        ErreursDuProgramme erreurs;
        EXPECT_TRUE(
            espace.ouvrir(adresse, [&echecs](const plateforme::RefusOuverture &refus) { echecs.append(refus); }));
        ASSERT_TRUE(attendreQue([&] { return !echecs.isEmpty(); }));
        EXPECT_EQ(echecs.constFirst().cause, plateforme::RefusOuverture::Cause::sansOuvreur);
        EXPECT_EQ(erreurs.lire().toStdString(), "");
    }
}

} // namespace
