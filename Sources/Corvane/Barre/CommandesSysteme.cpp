/*
 * Builds the command bar's lines that act on the computer and runs the one chosen. Each line has
 * an identifier made of "systeme." and a gesture name, or a longer prefix and a process number or
 * mount path; executer takes it apart to find the target. What needs a yes goes through confirmer,
 * which asks on a later turn of the event loop, and the waiting callbacks hold vivant_ weakly so
 * they stop once the object is gone. Lines may show disks read up to five seconds earlier, but an
 * application or disk is looked up afresh before it is acted on.
 */
#include "Corvane/Barre/CommandesSysteme.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les disques lus restent valables tant que la lecture a moins de 5 s.
constexpr std::chrono::seconds dureeDisquesLus{5};

// The quit, force and eject prefixes start with this text too, so it does not by itself tell a
// gesture from an application or disk line. That is why executer tests the three longer prefixes
// before looking for a gesture name.
const QString prefixeFamille = u"systeme."_s;

const char *texteBooleen(bool valeur)
{
    return valeur ? "true" : "false";
}

// Ce que la session et l'alimentation font de chaque geste qui les concerne.
std::optional<plateforme::Alimentation::Demande> demandeAlimentation(CommandesSysteme::Geste geste)
{
    using Demande = plateforme::Alimentation::Demande;
    switch (geste) {
    case CommandesSysteme::Geste::verrouiller:
        return Demande::verrouiller;
    case CommandesSysteme::Geste::veille:
        return Demande::veille;
    case CommandesSysteme::Geste::ecranEnVeille:
        return Demande::ecranEnVeille;
    case CommandesSysteme::Geste::economiseur:
        return Demande::economiseur;
    case CommandesSysteme::Geste::eteindre:
        return Demande::eteindre;
    case CommandesSysteme::Geste::redemarrer:
        return Demande::redemarrer;
    case CommandesSysteme::Geste::fermerSession:
        return Demande::fermerSession;
    default:
        // Not a failure: executer(Geste) takes the empty answer as the sign to go on to its own
        // switch, for the trash, the sound and the disks.
        return std::nullopt;
    }
}

// Les mots de la saisie, pliés ; le premier décide des lignes par application ou par disque.
QStringList motsSaisie(QStringView saisie)
{
    // Empty parts are dropped so that repeated or trailing spaces add no word: "quitter " still
    // counts as one word, which attendUnChoix relies on.
    return Correspondance::normaliser(saisie).split(u' ', Qt::SkipEmptyParts);
}

// Le premier mot commence l'un des mots déclencheurs et a plus de 3 caractères.
bool commence(const QString &premier, const QStringList &declencheurs)
{
    // With 4 characters as the minimum, "qui" proposes nothing and "quit" does. The test also
    // rejects the empty string, which would otherwise be a prefix of every trigger word.
    if (Texte::longueur(premier) <= 3)
        return false;
    // The input must be a prefix of the trigger, not the reverse: "quitt" matches "quitter",
    // "quitterait" matches nothing.
    return std::any_of(declencheurs.cbegin(), declencheurs.cend(),
                       [&](const QString &mot) { return mot.startsWith(premier); });
}

} // namespace

// The three lists are kept in the folded form of the input, without accents or capitals, because
// commence compares them letter for letter.
const QStringList CommandesSysteme::motsQuitter = {u"quitter"_s, u"quit"_s};
const QStringList CommandesSysteme::motsForcer = {u"forcer"_s, u"force"_s};
const QStringList CommandesSysteme::motsEjecter = {u"ejecter"_s, u"eject"_s};

// Reads a name back by trying brut on each gesture, so there is no second table to keep in step.
// The comparison is exact: "veille" is found, "Veille" is not.
std::optional<CommandesSysteme::Geste> CommandesSysteme::geste(QStringView brut)
{
    for (const auto geste : gestes) {
        if (CommandesSysteme::brut(geste) == brut)
            return geste;
    }
    return std::nullopt;
}

// These names end the identifiers of the gesture lines, so renaming one changes its identifier.
// They must stay distinct, since geste returns the first match, and attendUnChoix spells
// "systeme.toutEjecter" out in full, so it has to follow any change to that name.
QString CommandesSysteme::brut(Geste geste)
{
    switch (geste) {
    case Geste::verrouiller:
        return u"verrouiller"_s;
    case Geste::veille:
        return u"veille"_s;
    case Geste::ecranEnVeille:
        return u"ecranEnVeille"_s;
    case Geste::economiseur:
        return u"economiseur"_s;
    case Geste::eteindre:
        return u"eteindre"_s;
    case Geste::redemarrer:
        return u"redemarrer"_s;
    case Geste::fermerSession:
        return u"fermerSession"_s;
    case Geste::viderCorbeille:
        return u"viderCorbeille"_s;
    case Geste::afficherCorbeille:
        return u"afficherCorbeille"_s;
    case Geste::volumePlus:
        return u"volumePlus"_s;
    case Geste::volumeMoins:
        return u"volumeMoins"_s;
    case Geste::muet:
        return u"muet"_s;
    case Geste::toutEjecter:
        return u"toutEjecter"_s;
    }
    // With no default above, a compiler can warn about a gesture that has no case. Getting here
    // with a value outside the enumeration is undefined behaviour.
    Q_UNREACHABLE();
    return QString();
}

QString CommandesSysteme::titre(Geste geste)
{
    switch (geste) {
    case Geste::verrouiller:
        return Localisation::texte(u"Verrouiller l'écran");
    case Geste::veille:
        return Localisation::texte(u"Suspendre l'activité");
    case Geste::ecranEnVeille:
        return Localisation::texte(u"Mettre l'écran en veille");
    case Geste::economiseur:
        return Localisation::texte(u"Économiseur d'écran");
    case Geste::eteindre:
        return Localisation::texte(u"Éteindre le Mac");
    case Geste::redemarrer:
        return Localisation::texte(u"Redémarrer le Mac");
    case Geste::fermerSession:
        return Localisation::texte(u"Fermer la session");
    case Geste::viderCorbeille:
        return Localisation::texte(u"Vider la corbeille");
    case Geste::afficherCorbeille:
        return Localisation::texte(u"Afficher la corbeille");
    case Geste::volumePlus:
        return Localisation::texte(u"Monter le son");
    case Geste::volumeMoins:
        return Localisation::texte(u"Baisser le son");
    case Geste::muet:
        return Localisation::texte(u"Couper ou rétablir le son");
    case Geste::toutEjecter:
        return Localisation::texte(u"Éjecter tous les disques");
    }
    Q_UNREACHABLE();
    return QString();
}

QString CommandesSysteme::sousTitre(Geste geste)
{
    switch (geste) {
    case Geste::verrouiller:
        return Localisation::texte(u"Votre mot de passe sera demandé pour revenir");
    case Geste::veille:
        return Localisation::texte(u"Mettre le Mac en veille");
    case Geste::ecranEnVeille:
        return Localisation::texte(u"Le Mac continue de travailler");
    case Geste::economiseur:
        return Localisation::texte(u"Lancer l'économiseur d'écran");
    // This subtitle promises a question, so these three gestures, and viderCorbeille below, must
    // remain the ones for which confirmation returns something.
    case Geste::eteindre:
    case Geste::redemarrer:
    case Geste::fermerSession:
        return Localisation::texte(u"Après confirmation");
    case Geste::viderCorbeille:
        return Localisation::texte(u"Après confirmation, suppression définitive");
    case Geste::afficherCorbeille:
        return Localisation::texte(u"Ouvrir la corbeille dans le Finder");
    case Geste::volumePlus:
    case Geste::volumeMoins:
    case Geste::muet:
        return Localisation::texte(u"Sortie audio du Mac");
    case Geste::toutEjecter:
        return Localisation::texte(u"Disques externes et images disque");
    }
    Q_UNREACHABLE();
    return QString();
}

QString CommandesSysteme::symbole(Geste geste)
{
    switch (geste) {
    case Geste::verrouiller:
        return u"lock"_s;
    case Geste::veille:
        return u"moon"_s;
    case Geste::ecranEnVeille:
        return u"display"_s;
    case Geste::economiseur:
        return u"tv.and.sparkles"_s;
    case Geste::eteindre:
        return u"power"_s;
    case Geste::redemarrer:
        return u"restart"_s;
    case Geste::fermerSession:
        return u"rectangle.portrait.and.arrow.right"_s;
    case Geste::viderCorbeille:
        return u"trash.slash"_s;
    case Geste::afficherCorbeille:
        return u"trash"_s;
    case Geste::volumePlus:
        return u"speaker.wave.3"_s;
    case Geste::volumeMoins:
        return u"speaker.wave.1"_s;
    case Geste::muet:
        return u"speaker.slash"_s;
    case Geste::toutEjecter:
        return u"eject"_s;
    }
    Q_UNREACHABLE();
    return QString();
}

// The presence of a result, not just its texts, steers executer: with a Confirmation it asks
// first, with nothing it launches at once.
std::optional<CommandesSysteme::Confirmation> CommandesSysteme::confirmation(Geste geste)
{
    switch (geste) {
    case Geste::eteindre:
        return Confirmation{Localisation::texte(u"Éteindre le Mac ?"),
                            Localisation::texte(u"Les applications ouvertes vont se fermer."),
                            Localisation::texte(u"Éteindre")};
    case Geste::redemarrer:
        return Confirmation{Localisation::texte(u"Redémarrer le Mac ?"),
                            Localisation::texte(u"Les applications ouvertes vont se fermer."),
                            Localisation::texte(u"Redémarrer")};
    case Geste::fermerSession:
        return Confirmation{Localisation::texte(u"Fermer la session ?"),
                            Localisation::texte(u"Les applications ouvertes vont se fermer."),
                            Localisation::texte(u"Fermer la session")};
    case Geste::viderCorbeille:
        return Confirmation{Localisation::texte(u"Vider la corbeille ?"),
                            Localisation::texte(u"Les éléments de la corbeille seront supprimés définitivement."),
                            Localisation::texte(u"Vider la corbeille")};
    // A gesture added to the enumeration falls here and therefore runs without a question until it
    // is given a case above.
    default:
        return std::nullopt;
    }
}

QStringList CommandesSysteme::noms(Geste geste)
{
    switch (geste) {
    case Geste::verrouiller:
        return {u"Verrouiller l'écran"_s, u"Verrouiller"_s, u"Lock Screen"_s, u"lock"_s};
    case Geste::veille:
        return {u"Suspendre l'activité"_s, u"Mettre en veille"_s, u"Veille"_s, u"Sleep"_s};
    case Geste::ecranEnVeille:
        return {u"Mettre l'écran en veille"_s, u"Éteindre l'écran"_s, u"Sleep Displays"_s, u"displaysleep"_s};
    case Geste::economiseur:
        return {u"Économiseur d'écran"_s, u"Screen Saver"_s, u"screensaver"_s};
    case Geste::eteindre:
        return {u"Éteindre le Mac"_s, u"Éteindre"_s, u"Shut Down"_s, u"shutdown"_s};
    case Geste::redemarrer:
        return {u"Redémarrer le Mac"_s, u"Redémarrer"_s, u"Restart"_s};
    case Geste::fermerSession:
        return {u"Fermer la session"_s, u"Déconnexion"_s, u"Log Out"_s, u"logout"_s};
    case Geste::viderCorbeille:
        return {u"Vider la corbeille"_s, u"Empty Trash"_s, u"emptytrash"_s};
    case Geste::afficherCorbeille:
        return {u"Afficher la corbeille"_s, u"Corbeille"_s, u"Show Trash"_s, u"trash"_s};
    case Geste::volumePlus:
        return {u"Monter le son"_s, u"Volume plus fort"_s, u"Volume Up"_s, u"volup"_s};
    case Geste::volumeMoins:
        return {u"Baisser le son"_s, u"Volume moins fort"_s, u"Volume Down"_s, u"voldown"_s};
    case Geste::muet:
        return {u"Couper le son"_s, u"Rétablir le son"_s, u"Muet"_s, u"Mute"_s, u"Toggle Mute"_s};
    case Geste::toutEjecter:
        return {u"Éjecter tous les disques"_s, u"Tout éjecter"_s, u"Eject All"_s, u"ejectall"_s};
    }
    Q_UNREACHABLE();
    return QStringList();
}

bool CommandesSysteme::estRetenable(QStringView identifiant)
{
    // The excluded identifiers end in a process number or a mount path, which may stand for
    // something else another day. "systeme.quitter.412" gives false, "systeme.veille" gives true.
    return !identifiant.startsWith(prefixeQuitter) && !identifiant.startsWith(prefixeForcer) &&
           !identifiant.startsWith(prefixeEjecter);
}

bool CommandesSysteme::attendUnChoix(QStringView identifiant, QStringView saisie)
{
    const auto mots = motsSaisie(saisie);
    // A second word is taken as naming the target: "quitter notes" lets Enter launch the line,
    // "quitter" alone leaves the choice to the user.
    if (mots.size() >= 2)
        return false;
    // For every other identifier the answer comes down to whether it is an application or disk
    // line. An empty input also reaches this point, so those lines wait for a choice then too.
    if (identifiant != u"systeme.toutEjecter")
        return !estRetenable(identifiant);
    // Aux premières lettres, « Éjecter tous les disques » peut passer devant le seul disque voulu.
    return mots.size() == 1 && std::any_of(motsEjecter.cbegin(), motsEjecter.cend(),
                                           [&](const QString &mot) { return mot.startsWith(mots.front()); });
}

// The ports are held by reference, and Actions is itself a bundle of references, so copying it
// extends no lifetime: their owners must outlive this object. Nothing is read from the desktop
// here; the first request for lines does that.
CommandesSysteme::CommandesSysteme(plateforme::ApplisOuvertes &applis, plateforme::Disques &disques,
                                   const plateforme::Horloge &horloge, const Actions &actions,
                                   Question demanderConfirmation)
    : applis_(applis)
    , disques_(disques)
    , horloge_(horloge)
    , actions_(actions)
    , demanderConfirmation_(std::move(demanderConfirmation))
{}

QList<ElementCommande> CommandesSysteme::elements(QStringView saisie)
{
    // Read whatever the input is, because the line that ejects everything depends on it even when
    // no disk line is proposed. The later call for the disk lines normally finds this same reading
    // in the cache.
    const bool avecDisques = !disquesEjectables().isEmpty();
    QList<ElementCommande> lignes;
    if (proposeApplications(saisie))
        lignes += lignesApplications(applisOuvertes());
    if (proposeDisques(saisie))
        lignes += lignesDisques(disquesEjectables());
    return lignes + lignesGestes(avecDisques);
}

bool CommandesSysteme::proposeApplications(QStringView saisie)
{
    const auto mots = motsSaisie(saisie);
    // An empty input gives an empty first word, which commence refuses by its length.
    const auto premier = mots.isEmpty() ? QString() : mots.front();
    return commence(premier, motsQuitter) || commence(premier, motsForcer);
}

bool CommandesSysteme::proposeDisques(QStringView saisie)
{
    const auto mots = motsSaisie(saisie);
    return !mots.isEmpty() && commence(mots.front(), motsEjecter);
}

QList<ElementCommande> CommandesSysteme::lignesApplications(const QList<plateforme::AppliOuverte> &applis)
{
    QList<ElementCommande> lignes;
    for (const auto &appli : applis) {
        // The process number, not the name, identifies the target, so two running copies of one
        // application get separate lines. Number 412 gives "systeme.quitter.412" and
        // "systeme.forcer.412".
        const auto pid = QString::number(appli.pid);
        const auto titreQuitter = Localisation::texte(u"Quitter %1").arg(appli.nom);
        // The search words are the translated title, then fixed French and English forms, so the
        // line can be found by those whatever the interface language.
        lignes.append({prefixeQuitter + pid, titreQuitter, Localisation::texte(u"Application ouverte"),
                       u"xmark.circle"_s,
                       QStringList{titreQuitter, u"Quitter "_s + appli.nom, u"Quit "_s + appli.nom}});
        const auto titreForcer = Localisation::texte(u"Forcer « %1 » à quitter").arg(appli.nom);
        lignes.append(
            {prefixeForcer + pid, titreForcer, Localisation::texte(u"Après confirmation"), u"exclamationmark.octagon"_s,
             QStringList{titreForcer, u"Forcer "_s + appli.nom + u" à quitter"_s, u"Force Quit "_s + appli.nom}});
    }
    return lignes;
}

QList<ElementCommande> CommandesSysteme::lignesDisques(const QList<Disque> &disques)
{
    QList<ElementCommande> lignes;
    for (const auto &disque : disques) {
        const auto titreEjecter = Localisation::texte(u"Éjecter « %1 »").arg(disque.nom);
        // The mount path follows the prefix unchanged, so cutting the prefix gives it back:
        // "systeme.ejecter./Volumes/Photos" yields "/Volumes/Photos". As the subtitle, it also
        // tells apart two disks with the same name.
        lignes.append({prefixeEjecter + disque.chemin, titreEjecter, disque.chemin, u"eject"_s,
                       QStringList{titreEjecter, u"Éjecter "_s + disque.nom, u"Eject "_s + disque.nom}});
    }
    return lignes;
}

QList<ElementCommande> CommandesSysteme::lignesGestes(bool avecDisques)
{
    QList<ElementCommande> lignes;
    lignes.reserve(gestes.size());
    for (const auto geste : gestes) {
        // Without an ejectable disk there would be nothing to act on, so the list has twelve lines
        // instead of thirteen.
        if (geste == Geste::toutEjecter && !avecDisques)
            continue;
        const auto titreGeste = titre(geste);
        lignes.append({u"systeme."_s + brut(geste), titreGeste, sousTitre(geste), symbole(geste),
                       QStringList{titreGeste} + noms(geste)});
    }
    return lignes;
}

void CommandesSysteme::inscrire(TableCommandes &table)
{
    // The callbacks below stay in the table and may outlive this object. Each one tests this weak
    // handle before it touches `this`, which would be dangling otherwise.
    std::weak_ptr<char> vivant = vivant_;
    table.inscrireFamille(prefixeFamille, [this, vivant](const QString &identifiant, std::function<void()> fin) {
        if (!vivant.expired())
            executer(identifiant, std::move(fin));
    });
    // The three registrations follow the order of elements: applications, disks, gestures. The
    // builders use the published lists and do not read the desktop, so a rebuilt line matches what
    // the watcher below last compared.
    const auto placeApplis = table.ajouterSous(&CommandesSysteme::proposeApplications, [this, vivant] {
        return vivant.expired() ? QList<ElementCommande>() : lignesApplications(applisPubliees_);
    });
    const auto placeDisques = table.ajouterSous(&CommandesSysteme::proposeDisques, [this, vivant] {
        return vivant.expired() ? QList<ElementCommande>() : lignesDisques(disquesPublies_);
    });
    const auto placeGestes = table.ajouter([this, vivant] {
        return vivant.expired() ? QList<ElementCommande>() : lignesGestes(!disquesPublies_.isEmpty());
    });
    table.surveiller([this, vivant, &table, placeApplis, placeDisques, placeGestes](QStringView saisie) {
        if (vivant.expired())
            return;
        // Applications are listed only when the first word asks for them. Otherwise the published
        // list keeps its earlier content, and the next matching input compares against it.
        if (proposeApplications(saisie)) {
            QList<plateforme::AppliOuverte> applis = applisOuvertes();
            if (applis != applisPubliees_) {
                // The published list must be replaced before refaire, since the builder for that
                // place reads it.
                applisPubliees_ = std::move(applis);
                table.refaire(placeApplis);
            }
        }
        // Called for each input, but disquesEjectables goes back to the system only once its last
        // reading has reached 5 s.
        QList<Disque> disques = disquesEjectables();
        if (disques != disquesPublies_) {
            disquesPublies_ = std::move(disques);
            table.refaire(placeDisques);
            // The gestures depend on the disks as well: the line that ejects everything comes and
            // goes with the first and last disk.
            table.refaire(placeGestes);
        }
    });
}

QList<plateforme::AppliOuverte> CommandesSysteme::applisOuvertes() const
{
    const auto courant = applis_.pidCourant();
    // Le gestionnaire de fichiers tient le bureau : on ne le propose pas à quitter.
    const QString gestionnaire = applis_.gestionnaireDossiers();
    QList<plateforme::AppliOuverte> applis;
    for (const auto &appli : applis_.lister()) {
        // Keeps regular applications other than this program and the file manager. When the file
        // manager's identifier is unknown, the empty string must not be compared, or applications
        // without an identifier would be dropped with it.
        if (appli.reguliere && appli.pid != courant && (gestionnaire.isEmpty() || appli.identifiant != gestionnaire))
            applis.append(appli);
    }
    const Texte::OrdreFinder ordre(Localisation::partagee().locale());
    // The stable sort leaves applications with equal names in the order they were listed.
    std::stable_sort(applis.begin(), applis.end(), [&](const auto &a, const auto &b) { return ordre(a.nom, b.nom); });
    return applis;
}

QList<CommandesSysteme::Disque> CommandesSysteme::disquesEjectables()
{
    const auto maintenant = horloge_.depuisDemarrage();
    // The limit is strict: a reading made at 12 s still serves at 16.9 s and is redone at 17 s. An
    // empty list is kept just as long as a full one.
    if (disquesLus_ && maintenant - disquesLus_->le < dureeDisquesLus)
        return disquesLus_->disques;
    auto disques = lireDisques();
    disquesLus_ = Lecture{maintenant, disques};
    return disques;
}

QList<CommandesSysteme::Disque> CommandesSysteme::lireDisques() const
{
    QList<Disque> disques;
    // A failed listing counts as no disks, so no line is proposed and ejecter refuses every path.
    for (const auto &volume : disques_.lister().value_or(QList<plateforme::VolumeMonte>())) {
        // The root volume is left out even if it is reported as ejectable. For the others, either
        // flag is enough.
        if (volume.racine || !(volume.ejectable || volume.amovible))
            continue;
        // A volume without a name shows the last part of its mount point: "/Volumes/CLE" gives
        // "CLE".
        disques.append({volume.chemin, volume.nom.isEmpty() ? QFileInfo(volume.chemin).fileName() : volume.nom});
    }
    return disques;
}

bool CommandesSysteme::estArretable(qint64 pid) const
{
    if (pid <= 0 || pid == applis_.pidCourant())
        return false;
    // A fresh listing, with the same filter as the proposed lines: what could not be offered
    // cannot be stopped either, including the file manager and applications that are not regular.
    const auto applis = applisOuvertes();
    return std::any_of(applis.cbegin(), applis.cend(), [&](const auto &appli) { return appli.pid == pid; });
}

bool CommandesSysteme::quitter(qint64 pid)
{
    if (!estArretable(pid)) {
        qCCritical(Journal::general(), "Quitter : le processus %lld n'est pas une application ouverte", pid);
        return false;
    }
    return applis_.quitter(pid);
}

bool CommandesSysteme::forcer(qint64 pid)
{
    // The same test as in quitter. No question is asked here, so a caller that wants one must ask
    // it first, as executerApplication does.
    if (!estArretable(pid)) {
        qCCritical(Journal::general(), "Forcer à quitter : le processus %lld n'est pas une application ouverte", pid);
        return false;
    }
    return applis_.forcer(pid);
}

bool CommandesSysteme::ejecter(const QString &chemin)
{
    // Goes around the five-second cache, which could still hold a disk removed since. The path
    // must equal a mount point that was just read, and "/" is refused whatever the listing says.
    const auto disques = lireDisques();
    const bool ejectable = chemin != u"/" && std::any_of(disques.cbegin(), disques.cend(),
                                                         [&](const Disque &disque) { return disque.chemin == chemin; });
    if (!ejectable) {
        qCCritical(Journal::general(), "Éjecter : %s n'est pas un disque éjectable", qUtf8Printable(chemin));
        return false;
    }
    return disques_.ejecter(chemin);
}

// --- Exécuter ----------------------------------------------------------------------------------------------------

bool CommandesSysteme::executer(const QString &identifiant, std::function<void()> siExecutee)
{
    if (!identifiant.startsWith(prefixeFamille))
        return false;
    if (identifiant.startsWith(prefixeQuitter)) {
        executerApplication(identifiant.mid(prefixeQuitter.size()), false, std::move(siExecutee));
        return true;
    }
    if (identifiant.startsWith(prefixeForcer)) {
        executerApplication(identifiant.mid(prefixeForcer.size()), true, std::move(siExecutee));
        return true;
    }
    if (identifiant.startsWith(prefixeEjecter)) {
        siExecutee();
        ejecterTous({identifiant.mid(prefixeEjecter.size())});
        return true;
    }
    // What remains after "systeme." must be a gesture name. An unknown one does nothing, yet the
    // answer is still true: the family is handled here and the caller must not try it elsewhere.
    const auto leGeste = geste(QStringView(identifiant).mid(prefixeFamille.size()));
    if (!leGeste)
        return true;
    const auto question = confirmation(*leGeste);
    if (!question) {
        lancer(*leGeste, siExecutee);
        return true;
    }
    std::weak_ptr<char> vivant = vivant_;
    // The gesture and the callback are captured by value, because this function returns before the
    // question is even asked.
    confirmer(*question, [this, vivant, geste = *leGeste, siExecutee = std::move(siExecutee)](bool oui) {
        if (vivant.expired())
            return;
        if (oui)
            lancer(geste, siExecutee);
        else
            qCInfo(Journal::general(), "commande système annulée : %s", qUtf8Printable(brut(geste)));
    });
    return true;
}

void CommandesSysteme::executerApplication(const QString &suite, bool forcer, std::function<void()> siExecutee)
{
    bool lu = false;
    const qint64 pid = suite.toInt(&lu);
    // Un numéro illisible vaut 0, qui ne désigne jamais une application.
    const auto applis = applisOuvertes();
    // Searching the filtered list both checks that the target may be stopped and gives its name
    // and identifier for the question and the log. With no match, nothing happens and siExecutee
    // is not called.
    const auto visee = std::find_if(applis.cbegin(), applis.cend(), [&](const plateforme::AppliOuverte &appli) {
        return lu && pid > 0 && appli.pid == pid;
    });
    if (visee == applis.cend())
        return;
    const auto identifiantAppli = visee->identifiant.isEmpty() ? u"?"_s : visee->identifiant;
    if (!forcer) {
        siExecutee();
        const bool demande = applis_.quitter(pid);
        qCInfo(Journal::general(), "commande système : quitter (%s) : %s", qUtf8Printable(identifiantAppli),
               texteBooleen(demande));
        return;
    }
    const Confirmation question{
        Localisation::texte(u"Forcer « %1 » à quitter ?").arg(visee->nom),
        Localisation::texte(u"Les modifications non enregistrées dans cette application seront perdues."),
        Localisation::texte(u"Forcer à quitter")};
    std::weak_ptr<char> vivant = vivant_;
    // The number and identifier are copied into the closure because `visee` points into a local
    // list that is gone when the answer comes.
    confirmer(question, [this, vivant, pid, identifiantAppli, siExecutee = std::move(siExecutee)](bool oui) {
        if (vivant.expired())
            return;
        if (!oui) {
            qCInfo(Journal::general(), "commande système annulée : forcer");
            return;
        }
        // Le temps de répondre, le processus a pu finir et son numéro resservir : on relit avant de tuer.
        if (!estArretable(pid)) {
            qCInfo(Journal::general(), "forcer à quitter : %s n'est plus ouverte", qUtf8Printable(identifiantAppli));
            return;
        }
        siExecutee();
        const bool arretee = applis_.forcer(pid);
        qCInfo(Journal::general(), "commande système : forcer à quitter (%s) : %s", qUtf8Printable(identifiantAppli),
               texteBooleen(arretee));
    });
}

// Each path is handled separately: a refusal is logged and beeps, then the loop goes on to the
// next disk. Three disks with one refusal make one beep.
void CommandesSysteme::ejecterTous(const QList<QString> &chemins)
{
    for (const auto &chemin : chemins) {
        if (!ejecter(chemin)) {
            qCCritical(Journal::general(), "éjection refusée : %s", qUtf8Printable(chemin));
            actions_.avertisseur.biper();
        }
    }
}

void CommandesSysteme::lancer(Geste geste, const std::function<void()> &siExecutee)
{
    // Called before the gesture, so it has run even when the gesture then fails and beeps.
    siExecutee();
    const bool reussi = executer(geste);
    qCInfo(Journal::general(), "commande système : %s : %s", qUtf8Printable(brut(geste)), texteBooleen(reussi));
    if (!reussi)
        actions_.avertisseur.biper();
}

bool CommandesSysteme::executer(Geste geste)
{
    // The session and power gestures leave here, so the switch below only has to deal with the
    // rest.
    if (const auto demande = demandeAlimentation(geste))
        return actions_.alimentation.demander(*demande);
    switch (geste) {
    case Geste::viderCorbeille:
        return actions_.corbeille.vider();
    case Geste::afficherCorbeille:
        return actions_.corbeille.afficher();
    case Geste::volumePlus:
        return Volume::changer(actions_.audio, Volume::pas);
    case Geste::volumeMoins:
        return Volume::changer(actions_.audio, -Volume::pas);
    case Geste::muet:
        return Volume::basculerMuet(actions_.audio);
    case Geste::toutEjecter: {
        QList<QString> chemins;
        // Reads the disks now, not from the cache, and copies their paths before the first
        // ejection changes what is mounted.
        for (const auto &disque : lireDisques())
            chemins.append(disque.chemin);
        ejecterTous(chemins);
        // True even if a disk was refused: ejecterTous has already beeped for it, and false would
        // make lancer beep once more.
        return true;
    }
    default:
        return false;
    }
}

void CommandesSysteme::confirmer(const Confirmation &confirmation, std::function<void(bool)> reponse)
{
    // Au tour suivant : la barre a fini de traiter la touche et s'est cachée quand le panneau s'ouvre.
    std::weak_ptr<char> vivant = vivant_;
    actions_.planificateur.apres(plateforme::Duree::zero(), [this, vivant, confirmation, reponse = std::move(reponse)] {
        if (vivant.expired())
            return;
        // The answer goes straight to the callback. The callbacks in this class test vivant_
        // again, since the object may have gone while the question was open.
        reponse(demanderConfirmation_(confirmation));
    });
}

// The confirmation is taken by value: a coroutine can be suspended after its caller's argument has
// gone, and a reference would then dangle.
QCoro::Task<bool> CommandesSysteme::confirmerDepuisUneTache(Confirmation confirmation)
{
    // QPromise can only be moved, while std::function needs a callable it can copy, hence the
    // shared pointer. It also keeps the promise alive until the answer comes.
    auto promesse = std::make_shared<QPromise<bool>>();
    auto avenir = promesse->future();
    promesse->start();
    confirmer(confirmation, [promesse](bool oui) {
        // The result must be added before finish, because a finished promise ignores later
        // results.
        promesse->addResult(oui);
        promesse->finish();
    });
    co_return co_await avenir;
}

// --- Volume -------------------------------------------------------------------------------------------------------

namespace Volume {

std::optional<float> niveau(plateforme::SortieAudio &sortie)
{
    return sortie.volume();
}

bool regler(plateforme::SortieAudio &sortie, float niveau)
{
    // NaN compris : ni au-dessus de 0 ni au-dessous de 1, il vaut 0.
    const float borne = niveau > 0.0f ? std::min(niveau, 1.0f) : 0.0f;
    return sortie.reglerVolume(borne);
}

bool changer(plateforme::SortieAudio &sortie, float pas)
{
    // Without a readable volume there is no base for the step, so nothing is changed, not even the
    // mute.
    const auto actuel = sortie.volume();
    if (!actuel)
        return false;
    // Comparing the optional with true leaves an unknown mute state alone. The result of unmuting
    // is ignored: the answer reports only whether the volume was written.
    if (pas > 0.0f && sortie.muet() == true)
        (void)sortie.reglerMuet(false);
    // regler does the clamping: 0.5 plus one step gives 0.5625, while 0.97 plus one step, 1.0325,
    // is written as 1.
    return regler(sortie, *actuel + pas);
}

bool basculerMuet(plateforme::SortieAudio &sortie)
{
    const auto coupe = sortie.muet();
    // An unknown state has no opposite, so this answers false and leaves the output as it is.
    if (!coupe)
        return false;
    return sortie.reglerMuet(!*coupe);
}

std::optional<bool> estMuet(plateforme::SortieAudio &sortie)
{
    return sortie.muet();
}

} // namespace Volume

} // namespace corvane
