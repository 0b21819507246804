#include "Corvane/Essai/ChoixModeEssai.h"

#include "Corvane/Essai/EssaiAlfred.h"
#include "Corvane/Essai/EssaiSynchro.h"
#include "Corvane/Essai/EssaiTextes.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Socle/DossierEssai.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les modes à scénarios : leur interrupteur suivi du nom d'un scénario.
constexpr std::array<const char16_t *, 2> modesAScenarios{u"--essai-alfred", u"--essai-textes"};
constexpr std::array<const char16_t *, 4> interrupteursModeEssai{u"--essai", u"--importer-cle", u"--verifier-cle",
                                                                 u"--effacer-cle"};

bool porte(const QStringList &arguments, QStringView interrupteur)
{
    return arguments.indexOf(interrupteur, 1) >= 1;
}

// Le gestionnaire de signal ne fait qu'écrire le numéro reçu : la boucle le lit ensuite, hors du signal.
int tubeSignaux[2] = {-1, -1};

extern "C" void signalRecu(int numero)
{
    const int erreur = errno;
    const auto octet = static_cast<unsigned char>(numero);
    [[maybe_unused]] const ssize_t ecrit = ::write(tubeSignaux[1], &octet, 1);
    errno = erreur;
}

// Le temps d'une vérification, une interruption quitte la boucle comme une fin ordinaire.
class ArretParSignal
{
public:
    ArretParSignal()
    {
        if (::pipe2(tubeSignaux, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        notificateur_ = std::make_unique<QSocketNotifier>(tubeSignaux[0], QSocketNotifier::Read);
        QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [] {
            unsigned char numero = 0;
            if (::read(tubeSignaux[0], &numero, 1) == 1)
                QCoreApplication::exit(128 + numero);
        });
        struct sigaction action
        {};
        action.sa_handler = signalRecu;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < signaux.size(); ++i)
            ::sigaction(signaux[i], &action, &anciens_[i]);
    }
    ~ArretParSignal()
    {
        if (!notificateur_)
            return;
        for (std::size_t i = 0; i < signaux.size(); ++i)
            ::sigaction(signaux[i], &anciens_[i], nullptr);
        notificateur_.reset();
        ::close(tubeSignaux[0]);
        ::close(tubeSignaux[1]);
        tubeSignaux[0] = tubeSignaux[1] = -1;
    }
    ArretParSignal(const ArretParSignal &) = delete;
    ArretParSignal &operator=(const ArretParSignal &) = delete;

private:
    static constexpr std::array<int, 3> signaux{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> anciens_{};
    std::unique_ptr<QSocketNotifier> notificateur_;
};

} // namespace

bool estLigneEssai(const QStringList &arguments)
{
    const auto present = [&](const char16_t *interrupteur) { return porte(arguments, QStringView(interrupteur)); };
    return std::any_of(modesAScenarios.begin(), modesAScenarios.end(), present) || present(u"--essai-synchro") ||
           std::any_of(interrupteursModeEssai.begin(), interrupteursModeEssai.end(), present);
}

std::optional<QString> refusLigneEssai(const QStringList &arguments)
{
    if (!estLigneEssai(arguments) || EssaiAlfred::depuis(arguments) || EssaiTextes::depuis(arguments))
        return std::nullopt;
    // Accepté, le mode de la synchro passe avant le mode général ; son fichier de commandes peut encore être refusé.
    if (EssaiSynchro::depuis(arguments)) {
        if (const std::optional<QString> motif = EssaiSynchro::refus(arguments))
            return u"pimlet : "_s + *motif;
        return std::nullopt;
    }
    if (ModeEssai::depuis(arguments))
        return std::nullopt;
    // Le refus parle de l'interrupteur de mode tapé le premier : un autre plus loin peut n'être que sa valeur.
    for (const QString &argument : arguments.mid(1)) {
        const auto est = [&argument](const char16_t *interrupteur) { return argument == QStringView(interrupteur); };
        if (std::any_of(modesAScenarios.begin(), modesAScenarios.end(), est)) {
            if (argument == u"--essai-textes") {
                if (const std::optional<QString> motif = EssaiTextes::refus(arguments))
                    return u"pimlet : "_s + *motif;
            }
            return u"pimlet : « "_s + argument + u" » attend un nom de scénario"_s;
        }
        if (argument == u"--essai-synchro") {
            if (const std::optional<QString> motif = EssaiSynchro::refus(arguments))
                return u"pimlet : "_s + *motif;
            break;
        }
        if (std::any_of(interrupteursModeEssai.begin(), interrupteursModeEssai.end(), est)) {
            if (const std::optional<QString> motif = ModeEssai::refus(arguments))
                return u"pimlet : "_s + *motif;
            break;
        }
    }
    return u"pimlet : ligne de vérification refusée"_s;
}

std::optional<int> lancerModeEssai(ProgrammeEssai &programme, const QStringList &arguments)
{
    if (const std::optional<EssaiAlfred> essai = EssaiAlfred::depuis(arguments)) {
        essai->lancer(programme);
        return bouclerEssai();
    }
    if (const std::optional<EssaiTextes> essai = EssaiTextes::depuis(arguments)) {
        essai->lancer(programme);
        return bouclerEssai();
    }
    if (const std::optional<EssaiSynchro> essai = EssaiSynchro::depuis(arguments)) {
        if (const std::optional<QString> refus = refusLigneEssai(arguments)) {
            std::fprintf(stderr, "%s\n", refus->toUtf8().constData());
            return 2;
        }
        essai->lancer(programme);
        return bouclerEssai();
    }
    if (const std::optional<ModeEssai> mode = ModeEssai::depuis(arguments)) {
        mode->lancer(programme);
        return bouclerEssai();
    }
    if (const std::optional<QString> refus = refusLigneEssai(arguments)) {
        std::fprintf(stderr, "%s\n", refus->toUtf8().constData());
        return 2;
    }
    return std::nullopt;
}

QString aideLigneCommande(const std::optional<QString> &lisezMoi)
{
    const QList<std::pair<QString, QString>> modes{
        {Localisation::texte(u"--essai <étape> [texte]"),
         Localisation::texte(u"une étape, jouée sur les composants du programme")},
        {Localisation::texte(u"--essai-alfred <scénario> [argument]"), Localisation::texte(u"un scénario du lanceur")},
        {Localisation::texte(u"--essai-textes <scénario> [argument]"),
         Localisation::texte(u"un scénario des textes rapides")},
        {Localisation::texte(u"--essai-synchro <secondes> --raccourcis <dossier>"),
         Localisation::texte(u"le compte et sa synchro, menés par --commandes <fichier>")},
        {Localisation::texte(u"--importer-cle [--service <service>]"),
         Localisation::texte(u"range la clé du relais lue sur l'entrée standard")},
        {Localisation::texte(u"--verifier-cle [--service <service>]"),
         Localisation::texte(u"dit si la clé du relais est rangée")},
        {Localisation::texte(u"--effacer-cle --service <service>"),
         Localisation::texte(u"efface la clé d'un service d'essai")},
    };
    qsizetype largeur = 0;
    for (const auto &[interrupteur, role] : modes)
        largeur = std::max(largeur, interrupteur.size());
    QStringList lignes{
        Localisation::texte(u"Utilisation : pimlet [lien pimlet:…]"),
        u"  "_s + Localisation::texte(u"Lance Pimlet dans la zone de notification ; relancé, il passe ses liens au "
                                      u"programme déjà lancé."),
        QString(),
        Localisation::texte(
            u"Modes de vérification (un compte rendu sur la sortie standard, puis le programme s'arrête) :"),
    };
    for (const auto &[interrupteur, role] : modes)
        lignes.append(u"  "_s + interrupteur.leftJustified(largeur) + u"  "_s + role);
    lignes.append(u"  "_s +
                  Localisation::texte(u"Options : --capture <image.png>, --langue <code>, --apparence clair|sombre, "
                                      u"--raccourcis <dossier>"));
    lignes.append(u"  "_s +
                  Localisation::texte(u"Avec PIMLET_PLATEFORME=simulee, sans toucher au bureau ni au trousseau."));
    lignes.append(QString());
    lignes.append(Localisation::texte(u"--version donne la version, --help cette aide."));
    if (lisezMoi)
        lignes.append(Localisation::texte(u"Mode d'emploi : %1").arg(*lisezMoi));
    return lignes.join(u'\n') + u'\n';
}

int bouclerEssai()
{
    const ArretParSignal arret;
    const int code = QCoreApplication::exec();
    // Une étape encore en suspens quand le programme quitte ne laisse pas ses dossiers derrière elle.
    DossierEssai::retirerRestants();
    return code;
}

} // namespace corvane
