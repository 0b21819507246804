// Le déroulement du mode de vérification : l'apparence et la langue imposées, l'étape choisie jouée au premier tour
// de la boucle, son échec écrit, puis la sortie du programme ; et la seule sortie des comptes rendus. La lecture de
// la ligne de commande, les formes écrites des valeurs, les images et les étapes elles-mêmes ont leurs fichiers.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QStyle>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <utility>

#include <poll.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

void appliquerApparence(ModeEssai::Apparence apparence)
{
    // La charte des réglages aussi, quoi que dise le bureau.
    CharteReglages::imposer(apparence == ModeEssai::Apparence::claire ? corvane::Apparence::claire
                                                                      : corvane::Apparence::sombre);
    if (apparence == ModeEssai::Apparence::claire) {
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    QPalette palette;
    const QColor fond(0x1e, 0x1e, 0x1e);
    const QColor surface(0x2a, 0x2a, 0x2a);
    const QColor texte(0xe8, 0xe8, 0xe8);
    palette.setColor(QPalette::Window, fond);
    palette.setColor(QPalette::WindowText, texte);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, fond);
    palette.setColor(QPalette::Text, texte);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, texte);
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, texte);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x0a, 0x84, 0xff));
    QApplication::setPalette(palette);
}

// Les lignes « ÉCHEC : » écrites : une étape qui en écrit une sans lever sort en échec elle aussi.
std::atomic<qint64> lignesEchec{0};
// Les noms de scénario ou d'étape inconnus : la ligne de commande était fausse.
std::atomic<qint64> inconnus{0};

QCoro::Task<> suivre(QCoro::Task<> etape, qint64 echecsAvant, qint64 inconnusAvant)
{
    try {
        co_await std::move(etape);
    } catch (const std::exception &erreur) {
        const auto *essai = dynamic_cast<const ModeEssai::ErreurEssai *>(&erreur);
        if (essai && essai->cas() == ModeEssai::ErreurEssai::Cas::etapeInconnue)
            ++inconnus;
        ModeEssai::ecrire(ModeEssai::prefixeEchec.toString() + ModeEssai::description(erreur));
    }
    const int code = inconnus.load() > inconnusAvant ? 2 : ModeEssai::echecsEcrits() > echecsAvant ? 1 : 0;
    // Au tour suivant : une étape finie avant la boucle ne quitterait pas.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

QCoro::Task<> jouer(ModeEssai mode, QPointer<ProgrammeEssai> programme)
{
    if (!programme)
        co_return;
    co_await mode.executer(*programme);
}

} // namespace

ModeEssai::ErreurEssai::ErreurEssai(Cas cas, QString texte)
    : cas_(cas)
    , texte_(std::move(texte))
    , what_(description().toStdString())
{}

QString ModeEssai::ErreurEssai::description() const
{
    switch (cas_) {
    case Cas::etapeInconnue:
        return u"etapeInconnue(\""_s + texte_ + u"\")"_s;
    case Cas::barreAbsente:
        return u"barreAbsente"_s;
    case Cas::confirmationAbsente:
        return u"confirmationAbsente"_s;
    }
    return {};
}

void ModeEssai::imposer(std::optional<Apparence> apparence, std::optional<LangueInterface> langue)
{
    if (apparence)
        appliquerApparence(*apparence);
    if (langue)
        Localisation::partagee().imposer(*langue);
}

void ModeEssai::lancer(ProgrammeEssai &programme) const
{
    imposer(apparence, langue);
    // L'étape part au premier tour de la boucle : `lancer` rend la main aussitôt.
    QPointer<ProgrammeEssai> suivi(&programme);
    QMetaObject::invokeMethod(
        qApp, [mode = *this, suivi] { terminer([&mode, &suivi] { return jouer(mode, suivi); }); },
        Qt::QueuedConnection);
}

void ModeEssai::terminer(const std::function<QCoro::Task<>()> &etape)
{
    // Compté avant la création de l'étape : elle part aussitôt créée et peut écrire son échec avant sa première
    // attente.
    const qint64 echecsAvant = echecsEcrits();
    const qint64 inconnusAvant = nomsInconnus();
    // La tâche se poursuit seule : la boucle du programme la porte jusqu'au bout.
    suivre(etape(), echecsAvant, inconnusAvant);
}

QString ModeEssai::description(const std::exception &erreur)
{
    if (const auto *essai = dynamic_cast<const ErreurEssai *>(&erreur))
        return essai->description();
    if (const auto *trousseau = dynamic_cast<const Trousseau::Erreur *>(&erreur))
        return trousseau->description();
    return QString::fromUtf8(erreur.what());
}

qint64 ModeEssai::echecsEcrits()
{
    return lignesEchec.load();
}

void ModeEssai::compterEchec()
{
    ++lignesEchec;
}

void ModeEssai::nomInconnu(const QString &ligne)
{
    ++inconnus;
    ecrire(ligne);
}

qint64 ModeEssai::nomsInconnus()
{
    return inconnus.load();
}

void ModeEssai::ecrire(const QString &ligne)
{
    if (ligne.startsWith(prefixeEchec))
        ++lignesEchec;
    // Un lecteur parti ne doit pas tuer le programme : l'écriture le dit, et l'on s'arrête d'écrire.
    static std::once_flag signalIgnore;
    std::call_once(signalIgnore, [] { std::signal(SIGPIPE, SIG_IGN); });
    const QByteArray octets = (ligne + u'\n').toUtf8();
    const char *debut = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(STDOUT_FILENO, debut, std::size_t(reste));
        if (ecrits > 0) {
            debut += ecrits;
            reste -= ecrits;
            continue;
        }
        if (ecrits < 0 && errno == EINTR)
            continue;
        if (ecrits < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd attente{STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&attente, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        // Le lecteur est parti (EPIPE) ou la sortie ne prend plus rien : la ligne s'arrête là.
        return;
    }
}

QStringList ModeEssai::lignesRapport(const QString *titre, const QStringList &lignes, const QStringList &problemes)
{
    if (!titre)
        return {u"aucun rapport"_s};
    QStringList sortie{*titre};
    for (const QString &ligne : lignes)
        sortie.append(u"  "_s + ligne);
    for (const QString &probleme : problemes)
        sortie.append(u"  ! "_s + probleme);
    return sortie;
}

QCoro::Task<> ModeEssai::executer(ProgrammeEssai &programme) const
{
    plateforme::MotsDePasse &motsDePasse = *programme.systeme().motsDePasse;
    if (const auto *importer = commande.si<Commande::ImporterCle>()) {
        importerCle(motsDePasse, importer->service, lireEntree(STDIN_FILENO));
        co_return;
    }
    if (const auto *verifier = commande.si<Commande::VerifierCle>()) {
        verifierCle(motsDePasse, verifier->service);
        co_return;
    }
    if (const auto *effacer = commande.si<Commande::EffacerCle>()) {
        effacerCle(motsDePasse, effacer->service);
        co_return;
    }
    if (commande.genre() == Commande::Genre::trousseau) {
        trousseau(motsDePasse);
        co_return;
    }
    if (const auto *recherche = commande.si<Commande::Recherche>()) {
        co_await this->recherche(programme, *recherche);
        co_return;
    }
    if (const auto *demande = commande.si<Commande::Demande>()) {
        co_await this->demande(programme, demande->texte);
        co_return;
    }
    if (const auto *pages = commande.si<Commande::PagesBarre>()) {
        co_await pagesBarre(programme, pages->texte);
        co_return;
    }
    if (commande.genre() == Commande::Genre::majordome) {
        co_await majordome(programme);
        co_return;
    }
    if (const auto *reglages = commande.si<Commande::Reglages>()) {
        QCoro::Task<> etape = this->reglages(programme, *reglages);
        co_await etape;
        co_return;
    }
    if (commande.genre() == Commande::Genre::pagesReglages) {
        co_await pagesReglages(programme);
        co_return;
    }
    if (const auto *pages = commande.si<Commande::Pages>()) {
        lirePages(programme.systeme(), pages->texte);
        co_return;
    }
    if (commande.genre() == Commande::Genre::accueil) {
        co_await accueil(programme);
        co_return;
    }
    if (commande.genre() == Commande::Genre::alerte) {
        co_await alerte(programme);
        co_return;
    }
    if (commande.genre() == Commande::Genre::alerteClavier) {
        co_await alerteClavier(programme);
        co_return;
    }
    // Les étapes prises par valeur sont nommées hors de l'attente : g++ 12 détruit deux fois les temporaires d'un
    // co_await.
    if (commande.genre() == Commande::Genre::raccourci) {
        co_await raccourci(programme);
        co_return;
    }
    if (const auto *tenir = commande.si<Commande::TenirRaccourci>()) {
        QCoro::Task<> etape = tenirRaccourci(programme, *tenir);
        co_await etape;
        co_return;
    }
    if (const auto *pris = commande.si<Commande::RaccourciPris>()) {
        QCoro::Task<> etape = suivreRaccourciPris(programme, *pris);
        co_await etape;
        co_return;
    }
    if (const auto *avis = commande.si<Commande::AvisPartage>()) {
        QCoro::Task<> etape = avisPartage(programme, *avis);
        co_await etape;
        co_return;
    }
    // Les groupes d'étapes jouées par un même membre ; un tableau à demeure, sans temporaire qui enjambe l'attente.
    using Groupe = std::pair<bool (*)(Commande::Genre), QCoro::Task<> (ModeEssai::*)(ProgrammeEssai &) const>;
    static constexpr std::array groupes{
        Groupe{&estEtapeMiseAJour, &ModeEssai::miseAJour}, Groupe{&estEtapeFenetres, &ModeEssai::fenetres},
        Groupe{&estEtapeEspaces, &ModeEssai::espaces}, Groupe{&estEtapeBureau, &ModeEssai::bureau}};
    for (const Groupe &groupe : groupes) {
        if (groupe.first(commande.genre())) {
            QCoro::Task<> etape = (this->*groupe.second)(programme);
            co_await etape;
            co_return;
        }
    }
    // Chaque étape a sa branche ci-dessus : une étape ajoutée sans la sienne se dit inconnue.
    throw ErreurEssai::etapeInconnue(Commande::nom(commande.genre()));
}

} // namespace corvane
