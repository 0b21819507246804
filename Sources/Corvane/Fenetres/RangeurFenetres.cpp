/*
 * Arranges windows from a saved workspace or grid rules, and publishes the settings, screens, busy
 * state and last report around that work. An arrangement checks the permission, picks a workspace
 * and layout for the current screens, may reopen missing applications, then runs rounds that read,
 * move and judge windows, and turns what remains wrong into report lines. The busy flag belongs to
 * whoever starts an arrangement, not to the arrangement itself. The work runs as coroutines, and
 * the arranger can be destroyed while one is suspended: a weak pointer is tested after a wait
 * before members are touched again.
 */
#include "Corvane/Fenetres/RangeurFenetres.h"

#include "CorvaneCore/Fenetres/AutourDuRangement.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Words for the log, not for the user. The switch has no default, so that compilers can warn when
// an enumerator is added; the last return covers a value outside the enumeration.
const char *nomFin(Reessais::Fin fin)
{
    switch (fin) {
    case Reessais::Fin::termine:
        return "termine";
    case Reessais::Fin::interrompu:
        return "interrompu";
    case Reessais::Fin::delaiEcoule:
        return "delaiEcoule";
    }
    return "?";
}

// Un refus ou une lecture, une écriture manquée : le titre dit tout.
RangeurFenetres::Rapport echecSeul(QString titre)
{
    // The values follow the field order of `Rapport`: title, lines, problems, Telegram guide,
    // failure. Adding a field in the middle would shift their meaning.
    return RangeurFenetres::Rapport{std::move(titre), {}, {}, false, true};
}

// The duration and the cancellation live in the coroutine's own frame, but the scheduler is a
// reference and must outlive the wait. A cancelled wait comes out as an exception, which
// `rangerSansVerrou` turns into an interruption.
QCoro::Task<> dormir(plateforme::Planificateur &planificateur, plateforme::Duree duree,
                     plateforme::Annulation annulation)
{
    co_await planificateur.attendre(duree, std::move(annulation));
}

// A ready answer for a round whose arranger has gone. The closure that runs the rounds is not a
// coroutine itself, so it needs a task to return.
QCoro::Task<IssueTour> rienNiPersonne()
{
    co_return IssueTour::interrompu;
}

// Les écrans de Qt tiennent lieu d'avis de changement des écrans : ajout, retrait, écran principal, cadres.
void suivreEcran(QScreen *ecran, RangeurFenetres *rangeur)
{
    // The arranger is the receiver, so Qt drops these connections when either the screen or the
    // arranger is destroyed.
    QObject::connect(ecran, &QScreen::geometryChanged, rangeur, &RangeurFenetres::ecransChanges);
    QObject::connect(ecran, &QScreen::availableGeometryChanged, rangeur, &RangeurFenetres::ecransChanges);
}

} // namespace

RangeurFenetres::RangeurFenetres(QString fichier, Services services, Demandes demandes, QObject *parent)
    : PortRangeur(std::move(demandes), parent)
    , services_(services)
    , horloge_(services.horloge)
    , planificateur_(services.planificateur)
    , lecteur_(std::make_shared<LecteurFenetres>(services.serveur))
    , decrire_(services.serveur)
    , accessibilite_(services.serveur, services.defauts)
    , finder_(services.bureau)
    , fichier_(std::move(fichier), services.ouverture)
    , onglets_(services.onglets)
{
    // The starting screens are stored without a signal, and the time of the last change starts
    // now: the wait for calm screens at startup measures from here at the earliest.
    ecrans_ = decrire_.decrire();
    dernierChangementEcrans_ = maintenant();

    fichier_.charger(horloge_.maintenant(), horloge_.fuseau());
    // Tested from the most precise state to the vaguest: a file from a newer version must be
    // recognised before the plain read-only test, whose message speaks of unreadable settings. The
    // reports are set directly, since nobody can be connected to the signals during construction.
    if (fichier_.misDeCote()) {
        rapport_ =
            echecSeul(Localisation::texte(
                          u"Vos réglages de fenêtres étaient illisibles : ils ont été gardés à côté, dans « %1 ».")
                          .arg(QFileInfo(*fichier_.misDeCote()).fileName()));
    } else if (fichier_.plusRecent()) {
        rapport_ = echecSeul(Localisation::texte(u"Vos réglages de fenêtres viennent d'une version plus récente de "
                                                 u"Pimlet : mettez-le à jour pour les modifier."));
    } else if (fichier_.lectureSeule()) {
        rapport_ =
            echecSeul(Localisation::texte(u"Vos réglages de fenêtres sont illisibles : Pimlet ne les modifiera pas."));
    }

    // Without a graphical application the cast gives null and no screen is followed; the list is
    // then refreshed only by the calls to `publierEcrans` made during an arrangement.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (QScreen *ecran : QGuiApplication::screens())
            suivreEcran(ecran, this);
        // `screens()` covers only the screens present now, so one plugged in later must be
        // followed from here, or its frame changes would go unnoticed.
        connect(application, &QGuiApplication::screenAdded, this, [this](QScreen *ecran) {
            suivreEcran(ecran, this);
            ecransChanges();
        });
        connect(application, &QGuiApplication::screenRemoved, this, &RangeurFenetres::ecransChanges);
        connect(application, &QGuiApplication::primaryScreenChanged, this, &RangeurFenetres::ecransChanges);
    }
}

RangeurFenetres::~RangeurFenetres()
{
    // Pending waits received a copy of this cancellation; without it they could run to their full
    // length for an arranger that no longer exists.
    annulation_.annuler();
    // Le dernier moment de porter un changement dont l'écriture a manqué.
    if (fichier_.ecritureEnAttente() && fichier_.ecrireEnAttente() == Issue::ecrit)
        qCInfo(Journal::fenetres, "réglages des fenêtres écrits au départ");
}

// --- L'état publié

void RangeurFenetres::definirEnCours(bool enCours)
{
    // Setting the same value again stays silent, so the signal always means a real change.
    if (enCours_ == enCours)
        return;
    enCours_ = enCours;
    Q_EMIT enCoursChange();
}

void RangeurFenetres::definirAccessibiliteManquante(bool manquante)
{
    if (accessibiliteManquante_ == manquante)
        return;
    accessibiliteManquante_ = manquante;
    Q_EMIT accessibiliteManquanteChange(manquante);
}

// The identifier and the name are both kept, because the text of the report quotes the name. A
// report without a workspace clears the pair, and so is not withdrawn when workspaces change.
void RangeurFenetres::publierRapport(Rapport rapport, const std::optional<Setup> &espace)
{
    rapport_ = std::move(rapport);
    espaceDuRapport_ = espace ? std::optional(std::pair(espace->id, espace->nom)) : std::nullopt;
    Q_EMIT rapportChange();
}

void RangeurFenetres::oublierRapportDUnEspaceParti()
{
    if (!espaceDuRapport_)
        return;
    // A rename counts as a departure: the same identifier under a new name does not match, and the
    // report is withdrawn.
    for (const Setup &setup : reglages().setups) {
        if (setup.id == espaceDuRapport_->first && setup.nom == espaceDuRapport_->second)
            return;
    }
    // Un avis ne nomme pas un espace qui n'existe plus sous ce nom.
    rapport_.reset();
    espaceDuRapport_.reset();
    Q_EMIT rapportChange();
}

void RangeurFenetres::publierEcrans()
{
    QList<EcranDecrit> ecrans = decrire_.decrire();
    if (ecrans == ecrans_)
        return;
    ecrans_ = std::move(ecrans);
    Q_EMIT ecransChange();
}

// The time is updated even when the described list is unchanged. The notice alone means that the
// screens are still moving, and it pushes back the wait for calm.
void RangeurFenetres::ecransChanges()
{
    publierEcrans();
    dernierChangementEcrans_ = maintenant();
}

// Asked for by the user, the report is published and the page shown. At startup with one failed
// launch, the report is published but the page stays closed. At startup with no problem, only the
// flag changes.
void RangeurFenetres::signalerAccessibilite(bool montrerRapport, QStringList problemes)
{
    definirAccessibiliteManquante(true);
    // Les problèmes déjà rencontrés (un lancement manqué) restent au rapport, même s'il n'est pas montré.
    if (!montrerRapport && problemes.isEmpty())
        return;
    publierRapport(Rapport{Localisation::texte(u"Pimlet n'a pas encore l'autorisation Accessibilité."),
                           {},
                           std::move(problemes),
                           false,
                           true});
    if (montrerRapport)
        montrer();
}

RangeurFenetres::Issue RangeurFenetres::modifier(const std::function<void(ReglagesFenetres &)> &changement)
{
    if (fichier_.lectureSeule()) {
        publierRapport(echecSeul(Localisation::texte(u"Pimlet ne modifie pas ces réglages de fenêtres : ils viennent "
                                                     u"d'une version plus récente ou sont illisibles.")));
        return Issue::refuse;
    }
    // The change is applied to a copy, so a callback that throws leaves the stored settings as
    // they were.
    const ReglagesFenetres avant = fichier_.reglages();
    ReglagesFenetres copie = avant;
    changement(copie);
    const Issue issue = fichier_.remplacer(copie);
    // The comparison is with what the file object now holds, not with the outcome of the write: a
    // change kept in memory after a failed write must still reach the pages.
    if (fichier_.reglages() != avant) {
        oublierRapportDUnEspaceParti();
        Q_EMIT reglagesChange();
    }
    // Published last, so that withdrawing the report of a vanished workspace cannot erase this
    // failure.
    if (issue == Issue::echecEcriture)
        publierRapport(echecSeul(Localisation::texte(u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres.")));
    return issue;
}

// The count rises before the work starts. A QCoro task begins at once, runs to its first
// suspension inside this call, and goes on although the returned object is dropped; nobody awaits
// it.
void RangeurFenetres::enTache(std::function<QCoro::Task<>()> travail)
{
    ++tachesEnCours_;
    Q_EMIT tachesEnCoursChange();
    // Sans capture : le travail et le rangeur vivent dans le cadre de la coroutine, pas dans la lambda.
    [](QPointer<RangeurFenetres> rangeur, std::function<QCoro::Task<>()> travail) -> QCoro::Task<> {
        // With nobody awaiting this task, an exception would pass unseen and skip the decrement
        // below, leaving the pages' commands cut off. It is logged here instead.
        try {
            co_await travail();
        } catch (const std::exception &erreur) {
            qCCritical(Journal::fenetres, "tâche des fenêtres arrêtée : %s", erreur.what());
        }
        // The work may have outlived the arranger; the counter went with it.
        if (rangeur) {
            --rangeur->tachesEnCours_;
            Q_EMIT rangeur->tachesEnCoursChange();
        }
    }(this, std::move(travail));
}

// --- Les noms

QString RangeurFenetres::nomAppli(const QString &appli) const
{
    // The first match wins: saved windows, applications listed in a workspace, launch preset,
    // ignored applications, then the installed name, and the identifier last. Since the settings
    // come first, an application that has been uninstalled can still be shown by name.
    const ReglagesFenetres &r = reglages();
    for (const Setup &setup : r.setups) {
        for (const Disposition &disposition : setup.dispositions) {
            for (const FenetreEnregistree &fenetre : disposition.fenetres) {
                if (fenetre.appli == appli)
                    return fenetre.nomAppli;
            }
        }
    }
    for (const Setup &setup : r.setups) {
        for (const AppliNommee &nommee : setup.applis) {
            if (nommee.appli == appli)
                return nommee.nomAppli;
        }
    }
    if (const std::optional<LancementAppli> lancement = r.lancement(appli))
        return lancement->nomAppli;
    for (const AppliNommee &ignoree : r.ignorees) {
        if (ignoree.appli == appli)
            return ignoree.nomAppli;
    }
    return nomInstalle(appli).value_or(appli);
}

QList<AppliOuverte> RangeurFenetres::applisOuvertes() const
{
    return lecteur_->applisOuvertes();
}

std::optional<QString> RangeurFenetres::nomInstalle(const QString &appli) const
{
    // An application without a path in the catalogue has no installed name, and the listing is
    // then spared.
    const std::optional<QString> chemin = services_.catalogue.chemin(appli);
    if (!chemin)
        return std::nullopt;
    // The listing is asked for in the interface language. An entry with an empty display name is
    // passed over and falls back to its file name below.
    for (const auto &application : services_.catalogue.lister(code(Localisation::partagee().langue()))) {
        if (application.identifiant == appli && !application.noms.affiche.isEmpty())
            return application.noms.affiche;
    }
    // Le nom de l'entrée de bureau, comme on ôterait « .app » d'un paquet.
    QString nom = QFileInfo(*chemin).fileName();
    // The suffix is 8 characters long, so « exemple.desktop » gives « exemple ».
    if (nom.endsWith(u".desktop"))
        nom.chop(8);
    return nom;
}

std::optional<QString> RangeurFenetres::versionTelegram() const
{
    // Sous Linux, l'application se déclare par son entrée de bureau : celle du paquet Debian et de Flathub, celle
    // de l'archive de l'éditeur, celle du Snap.
    static const QStringList identifiants{Applis::telegramDesktop.toString(), u"org.telegram.desktop.desktop"_s,
                                          u"telegramdesktop.desktop"_s, u"telegram-desktop_telegram-desktop.desktop"_s};
    for (const QString &identifiant : identifiants) {
        // The first installed entry settles the answer: if it declares no version, the result is
        // empty and the other identifiers are not tried.
        if (!services_.catalogue.chemin(identifiant))
            continue;
        return services_.catalogue.version(identifiant);
    }
    return std::nullopt;
}

// --- Les textes du rapport

QString RangeurFenetres::designation(const QString &nomAppli, const QString &titre)
{
    if (titre.isEmpty())
        return nomAppli;
    // Both values go through a single `arg` call, which replaces them in one pass. With chained
    // calls, a title containing « %2 » could itself be taken for a placeholder.
    return Localisation::texte(u"%1 « %2 »").arg(nomAppli, titre);
}

// The bounds are those of a 64-bit integer: -2^63 fits, 2^63 does not, hence the strict comparison
// on one side only. Converting a double outside them would be undefined behaviour.
QString RangeurFenetres::points(double valeur)
{
    // Au-delà des entiers, ou pas un nombre : une réponse d'application qu'on ne vérifie pas ailleurs.
    if (!std::isfinite(valeur) || valeur < -0x1p63 || valeur >= 0x1p63)
        return u"?"_s;
    // Decimals are cut, not rounded: 399.7 gives « 399 » and -0.5 gives « 0 ».
    return QString::number(static_cast<qint64>(std::trunc(valeur)));
}

QString RangeurFenetres::texte(const Manque &manque, const QSet<QString> &horsBureau,
                               const std::function<std::optional<QString>(const QString &)> &nomInstalle)
{
    if (const auto *m = std::get_if<Manque::EcranDebranche>(&manque.cas)) {
        // A description holding only the name is enough for `libelle`, which supplies the wording
        // for a screen without one.
        EcranDecrit ecran;
        ecran.nom = m->nomEcran;
        return Localisation::texte(u"%1 : l'écran « %2 » n'est pas branché.")
            .arg(designation(m->fenetre.nomAppli, m->fenetre.titre), libelle(ecran));
    }
    if (const auto *m = std::get_if<Manque::FenetreAbsente>(&manque.cas)) {
        const QString fenetre = designation(m->fenetre.nomAppli, m->fenetre.titre);
        // The set holds applications, not windows: it says that this application has windows
        // elsewhere, not that this very one is among them. Hence the cautious « semble » in the
        // text.
        if (horsBureau.contains(m->fenetre.appli))
            return Localisation::texte(u"%1 : la fenêtre semble être sur un autre Bureau.").arg(fenetre);
        return Localisation::texte(u"%1 : la fenêtre n'est pas ouverte.").arg(fenetre);
    }
    if (const auto *m = std::get_if<Manque::EcranDeRegleAbsent>(&manque.cas))
        return Localisation::texte(u"Règle « %1 » : aucun écran « %2 » n'est branché.").arg(m->regle, m->ecran);
    if (const auto *m = std::get_if<Manque::CaseVide>(&manque.cas)) {
        // A rule's target carries only an identifier, unlike a saved window, so the name must be
        // looked up, with the identifier as a last resort.
        const QString appli = nomInstalle(m->cible.appli).value_or(m->cible.appli);
        return Localisation::texte(u"Règle « %1 » : aucune fenêtre de %2 avec « %3 » dans son titre.")
            .arg(m->regle, appli, m->cible.titreContient);
    }
    if (const auto *m = std::get_if<Manque::CaseHorsGrille>(&manque.cas))
        return Localisation::texte(u"Règle « %1 » : pas de case pour « %2 », la grille est pleine.")
            .arg(m->regle, m->cible.titreContient);
    // The last case is taken without a test. `std::get` throws for any other one, so a case added
    // to the variant needs its own branch above.
    const auto &m = std::get<Manque::DeuxRegles>(manque.cas);
    // La seconde règle est celle dont le plan garde le placement.
    return Localisation::texte(
               u"Les règles « %1 » et « %2 » visent la même fenêtre « %3 » : c'est « %4 » qui la range.")
        .arg(m.premiere, m.seconde, m.fenetre.titre, m.seconde);
}

// A placed window gives no line, so the caller reports only those that missed their target. The
// minimum size is what remains after the first two cases; another alternative in the variant would
// make `std::get` throw.
std::optional<QString> RangeurFenetres::texte(const EtatPlacement &etat, const FenetrePresente &fenetre,
                                              const QString &nomAppli)
{
    if (std::holds_alternative<EtatPlacement::Place>(etat.cas))
        return std::nullopt;
    const QString designee = designation(nomAppli, fenetre.titre);
    if (std::holds_alternative<EtatPlacement::Ecart>(etat.cas))
        return Localisation::texte(u"%1 : macOS n'a pas pu la placer.").arg(designee);
    const QSizeF obtenue = std::get<EtatPlacement::TailleMinimale>(etat.cas).obtenue;
    return Localisation::texte(u"%1 : l'application impose au moins %2 × %3 points.")
        .arg(designee, points(obtenue.width()), points(obtenue.height()));
}

QCoro::Task<QSet<QString>> RangeurFenetres::applisHorsBureau(QList<Manque> manques)
{
    QSet<QString> absentes;
    for (const Manque &manque : std::as_const(manques)) {
        if (const auto *m = std::get_if<Manque::FenetreAbsente>(&manque.cas))
            absentes.insert(m->fenetre.appli);
    }
    // With no absent window there is nothing to explain, and the window server is not questioned
    // at all.
    if (absentes.isEmpty())
        co_return QSet<QString>();
    // Le lecteur vit dans ce cadre : le rangeur peut partir pendant les lectures.
    const std::shared_ptr<LecteurFenetres> lecteur = lecteur_;
    QList<AppliOuverte> applis;
    QSet<qint32> pids;
    // Several processes may share an identifier; each is examined, and one with windows elsewhere
    // is enough to mark the application.
    for (const AppliOuverte &appli : lecteur->applisOuvertes()) {
        if (!absentes.contains(appli.identifiant))
            continue;
        applis.append(appli);
        pids.insert(appli.pid);
    }
    QCoro::Task<QHash<qint32, int>> liste = lecteur->pidsAvecFenetresHorsBureau(pids);
    const QHash<qint32, int> horsEcran = co_await std::move(liste);
    QSet<QString> resultat;
    for (const AppliOuverte &appli : std::as_const(applis)) {
        if (!horsEcran.contains(appli.pid))
            continue;
        const int nombre = horsEcran.value(appli.pid);
        // Les fenêtres réduites sont hors de l'écran elles aussi : seules celles en plus sont sur un autre bureau.
        const int reduites = co_await lecteur->nombreReduites(appli.pid);
        // With 3 windows off screen and 2 minimised, one must be elsewhere; with 2 and 2, none is.
        // The minimised count can exceed the other because it has no size limit, so the test is an
        // inequality.
        if (reduites < nombre)
            resultat.insert(appli.identifiant);
    }
    co_return resultat;
}

// --- Lancer et masquer

QCoro::Task<RangeurFenetres::Lancement> RangeurFenetres::lancerManquantes(QSet<QString> gardees)
{
    // Both are taken before the first wait: the pointer tells whether the arranger still exists,
    // and the server reference is used between launches without going through it.
    QPointer<RangeurFenetres> vivant(this);
    plateforme::ServeurFenetres &serveur = services_.serveur;
    QSet<QString> ouvertes;
    for (const plateforme::AppliServeur &appli : serveur.applis()) {
        if (!appli.identifiant.isEmpty() && !appli.terminee)
            ouvertes.insert(appli.identifiant);
    }
    QStringList manquantes;
    for (const QString &appli : std::as_const(gardees)) {
        if (!ouvertes.contains(appli))
            manquantes.append(appli);
    }
    // A set has no stable order. Sorting makes the launches, and the problem lines that follow
    // them, come in the same order each time.
    std::sort(manquantes.begin(), manquantes.end());

    Lancement resultat;
    for (const QString &appli : std::as_const(manquantes)) {
        if (!vivant)
            break;
        // One missing application is reported and skipped; the others are still launched.
        if (!serveur.emplacement(appli)) {
            resultat.problemes.append(Localisation::texte(u"%1 n'est pas installée sur ce Mac.").arg(nomAppli(appli)));
            continue;
        }
        // Read again for each application, because the settings may have changed while the
        // previous launch was awaited.
        const std::optional<LancementAppli> preset = reglages().lancement(appli);
        const QStringList arguments = preset ? preset->arguments : QStringList();
        // Une à une : chaque lancement finit avant le suivant. L'appel est nommé hors de l'attente : g++ 12 détruit
        // deux fois les temporaires d'un co_await.
        QCoro::Task<std::optional<QString>> lancement = serveur.lancer(appli, arguments);
        const std::optional<QString> erreur = co_await std::move(lancement);
        // The server answers with an error text; no text means that the launch succeeded.
        if (!erreur) {
            resultat.lancees.insert(appli);
            qCInfo(Journal::fenetres, "appli rouverte : %s", qUtf8Printable(appli));
            continue;
        }
        qCCritical(Journal::fenetres, "appli non rouverte : %s : %s", qUtf8Printable(appli), qUtf8Printable(*erreur));
        // Only the report line needs the arranger, to find the name. The log above uses local
        // values and can be written after it has gone.
        if (vivant)
            resultat.problemes.append(Localisation::texte(u"%1 n'a pas pu être ouverte.").arg(nomAppli(appli)));
    }
    co_return resultat;
}

void RangeurFenetres::masquerLesAutres(const QSet<QString> &gardees)
{
    plateforme::ServeurFenetres &serveur = services_.serveur;
    const qint32 moi = serveur.pidCourant();
    QList<plateforme::AppliServeur> candidates;
    QStringList identifiants;
    // Collected first and hidden afterwards: the choice is made on the whole list of identifiers.
    // Our own process is left out, so we do not hide ourselves.
    for (const plateforme::AppliServeur &appli : serveur.applis()) {
        if (!appli.reguliere || appli.masquee || appli.terminee || appli.pid == moi || appli.identifiant.isEmpty())
            continue;
        candidates.append(appli);
        identifiants.append(appli.identifiant);
    }
    const ReglagesFenetres &r = reglages();
    const QStringList aMasquer =
        Setup::applisAMasquer(identifiants, gardees, [&r](const QString &appli) { return r.estIgnoree(appli); });
    const QSet<QString> masquees(aMasquer.cbegin(), aMasquer.cend());
    // The choice is by identifier but hiding is by process, so two processes of the same
    // application are both hidden.
    for (const plateforme::AppliServeur &appli : std::as_const(candidates)) {
        if (masquees.contains(appli.identifiant))
            serveur.masquer(appli.pid);
    }
}

// --- Le rangement

RangeurFenetres::ChoixEspace RangeurFenetres::choisirEspace(const std::optional<Setup> &donne, bool auDemarrage,
                                                            const QList<EcranDecrit> &ecrans) const
{
    // A given workspace comes before any search. At startup with the workspace option off, none is
    // chosen and only rules can apply; otherwise the current one is looked up.
    ChoixEspace choix;
    if (donne)
        choix.setup = donne;
    else if (auDemarrage)
        choix.setup = reglages().espaceAuDemarrage ? ChoixSetup::auDemarrage(reglages(), ecrans) : std::nullopt;
    else
        choix.setup = ChoixSetup::enCours(reglages(), ecrans);
    // A workspace can be found without a layout that suits these screens. The layout then stays
    // empty while the workspace still gives the report its title.
    if (choix.setup)
        choix.disposition = ChoixDisposition::choisir(choix.setup->dispositions, ecrans);
    return choix;
}

// Ignored applications are removed at the time of use, from a copy: the saved layout keeps their
// windows, which come back once the application is no longer ignored.
Disposition RangeurFenetres::sansIgnorees(const Disposition &disposition) const
{
    const ReglagesFenetres &r = reglages();
    return disposition.sans([&r](const QString &appli) { return r.estIgnoree(appli); });
}

// The caller must have set the busy flag, and must clear it afterwards if the arranger still
// exists; nothing here prevents a second arrangement. Arguments are taken by value because they
// are used across suspensions.
QCoro::Task<> RangeurFenetres::rangerSansVerrou(std::optional<Setup> setup, bool auDemarrage, bool rouvrirApplis,
                                                QStringList problemes)
{
    QPointer<RangeurFenetres> vivant(this);
    // Read at each arrangement, since the user can grant or withdraw the permission at any moment.
    if (!accessibilite_.approuvee()) {
        signalerAccessibilite(!auDemarrage, std::move(problemes));
        co_return;
    }
    definirAccessibiliteManquante(false);
    publierEcrans();

    QList<RegleGrille> regles;
    if (auDemarrage) {
        regles = reglages().reglesDuDemarrage();
    } else {
        for (const RegleGrille &regle : reglages().regles) {
            if (regle.active)
                regles.append(regle);
        }
    }
    const ChoixEspace choix = choisirEspace(setup, auDemarrage, ecrans_);
    // A workspace with no layout for these screens still goes on if there are rules. With neither,
    // startup ends silently, while a request from the user gets a failure report.
    if (!choix.disposition && regles.isEmpty()) {
        if (!auDemarrage) {
            publierRapport(echecSeul(Localisation::texte(u"Aucun espace de travail enregistré pour ces écrans.")));
            montrer();
        }
        co_return;
    }

    plateforme::Activation &activation = services_.activation;
    // Noted before any launch, because an application that opens can take the foreground; it is
    // given back after the rounds.
    const std::optional<quint64> devant = activation.fenetreActive();
    const QString titre = choix.setup ? Localisation::texte(u"Rangement selon « %1 »").arg(choix.setup->nom)
                                      : Localisation::texte(u"Rangement selon vos règles");
    QStringList lignesProblemes = std::move(problemes);

    bool rienLance = true;
    if (rouvrirApplis) {
        QSet<QString> applis;
        if (choix.disposition) {
            for (const FenetreEnregistree &fenetre : sansIgnorees(*choix.disposition).fenetres)
                applis.insert(fenetre.appli);
        }
        if (choix.setup) {
            for (const AppliNommee &appli : choix.setup->applis)
                applis.insert(appli.appli);
        }
        for (const RegleGrille &regle : std::as_const(regles)) {
            for (const CibleFenetre &cible : regle.cases)
                applis.insert(cible.appli);
        }
        // Filtered at the end, because applications coming from the workspace list and from the
        // rules have not been through `sansIgnorees`.
        applis.removeIf([this](const QString &appli) { return reglages().estIgnoree(appli); });
        QCoro::Task<Lancement> lancer = lancerManquantes(applis);
        const Lancement lancement = co_await std::move(lancer);
        if (!vivant)
            co_return;
        lignesProblemes += lancement.problemes;
        rienLance = lancement.lancees.isEmpty();
    }

    // Le temps des lancements ne compte pas dans les délais : le début se prend après eux.
    CoursRangement cours;
    const plateforme::Duree debut = maintenant();
    // The clock and scheduler closures capture these locals rather than the arranger, so they can
    // still be called after it has gone. The services themselves must outlive the task.
    plateforme::Horloge &horloge = horloge_;
    plateforme::Planificateur &planificateur = planificateur_;
    const plateforme::Annulation annulation = annulation_;
    // Les fermetures et la tâche sont nommées hors de l'attente : g++ 12 détruit deux fois les temporaires d'un
    // co_await.
    std::function<Reessais::Duree()> ecoule = [&horloge, debut] { return horloge.depuisDemarrageAvecVeille() - debut; };
    std::function<QCoro::Task<>(Reessais::Duree)> attendre = [&planificateur, annulation](Reessais::Duree duree) {
        return dormir(planificateur, duree, annulation);
    };
    // `cours` is captured by reference: it lives in this coroutine's frame, which awaits the
    // rounds and so outlasts them. It carries the tracking from one round to the next. The rules
    // are copied and stay fixed for the whole arrangement, even if the settings change meanwhile.
    std::function<QCoro::Task<IssueTour>(int)> unTour = [this, vivant, &cours, regles, setup, auDemarrage,
                                                         debut](int numero) -> QCoro::Task<IssueTour> {
        if (!vivant)
            return rienNiPersonne();
        return tour(numero, cours, regles, setup, auDemarrage, debut);
    };
    Reessais::Fin fin = Reessais::Fin::interrompu;
    try {
        QCoro::Task<Reessais::Fin> passes = Reessais::rangement().executer(ecoule, attendre, unTour);
        fin = co_await std::move(passes);
    } catch (const plateforme::TacheAnnulee &) {
        // Une attente annulée vaut une reprise en main.
        fin = Reessais::Fin::interrompu;
    }
    if (!vivant)
        co_return;

    // The foreground is given back only when a launch may have taken it: not after an
    // interruption, where the user has chosen a window, and not when the same window is still
    // active.
    if (fin != Reessais::Fin::interrompu && !rienLance && devant && activation.fenetreActive() != devant)
        activation.activer(*devant);

    QStringList lignes{Localisation::texte(u"Fenêtres placées : %1").arg(cours.suivi.nombrePlacees())};
    if (fin == Reessais::Fin::interrompu)
        lignes.append(Localisation::texte(u"Arrêté dès que vous avez repris la main."));

    // The plan left by the last round tells what is missing, so this is asked once, after the
    // rounds.
    QCoro::Task<QSet<QString>> ailleurs = applisHorsBureau(cours.plan.manques);
    const QSet<QString> horsBureau = co_await std::move(ailleurs);
    if (!vivant)
        co_return;
    const auto installe = [this](const QString &appli) { return nomInstalle(appli); };
    bool guideTelegram = false;
    // The guide is offered when the missing window or the empty rule case concerns Telegram
    // Desktop; one such case is enough, whatever comes after it.
    for (const Manque &manque : std::as_const(cours.plan.manques)) {
        lignesProblemes.append(texte(manque, horsBureau, installe));
        if (const auto *m = std::get_if<Manque::CaseVide>(&manque.cas))
            guideTelegram = guideTelegram || m->cible.appli == Applis::telegramDesktop;
        if (const auto *m = std::get_if<Manque::FenetreAbsente>(&manque.cas))
            guideTelegram = guideTelegram || m->fenetre.appli == Applis::telegramDesktop;
    }
    // Sorted so that the lines for misplaced windows come in a repeatable order.
    QList<qint64> ids = cours.suivi.etats.keys();
    std::sort(ids.begin(), ids.end());
    for (const qint64 id : std::as_const(ids)) {
        const SuiviRangement::Etat &etat = cours.suivi.etats[id];
        if (const std::optional<QString> ligne =
                texte(etat.etat, etat.placement.fenetre, nomAppli(etat.placement.fenetre.appli)))
            lignesProblemes.append(*ligne);
    }

    qCInfo(Journal::fenetres, "rangement : %lld placées, %lld problèmes, fin : %s",
           qlonglong(cours.suivi.nombrePlacees()), qlonglong(lignesProblemes.size()), nomFin(fin));
    // Without a problem, the page does not open. With two problems, it opens after a request from
    // the user, even an interrupted one, but not after an interrupted startup: the report is then
    // published quietly.
    const bool aMontrer = !lignesProblemes.isEmpty() && !(fin == Reessais::Fin::interrompu && auDemarrage);
    // The workspace goes with the report, so that `oublierRapportDUnEspaceParti` can withdraw it
    // after a rename or a removal.
    publierRapport(Rapport{titre, lignes, lignesProblemes, guideTelegram}, choix.setup);
    if (aMontrer)
        montrer();
}

QCoro::Task<IssueTour> RangeurFenetres::tour(int numero, CoursRangement &cours, QList<RegleGrille> regles,
                                             std::optional<Setup> setup, bool auDemarrage, plateforme::Duree debut)
{
    QPointer<RangeurFenetres> vivant(this);
    if (numero >= 2) {
        // La première tentative ne regarde pas : la saisie qui a lancé le rangement ne l'arrête pas.
        const std::optional<plateforme::Duree> inactif = services_.inactivite.depuisFrappe();
        // Compares the time since the last keystroke with the time since the start: 2 s against 5
        // s means a key pressed 3 s into the arrangement. Without an inactivity reading, the round
        // goes on.
        if (inactif && ActiviteUtilisateur::depuisLeDebut(*inactif, maintenant() - debut))
            co_return IssueTour::interrompu;
    }
    publierEcrans();
    // Chosen again in each round: a screen plugged in or a setting changed since the last one can
    // call for another layout, or for none.
    const ChoixEspace choix = choisirEspace(setup, auDemarrage, ecrans_);
    const std::optional<Disposition> disposition =
        choix.disposition ? std::optional<Disposition>(sansIgnorees(*choix.disposition)) : std::nullopt;

    // Only these applications are read. Each attribute costs a wait, so reading every open
    // application would slow the round for nothing.
    QSet<QString> concernees;
    if (disposition) {
        for (const FenetreEnregistree &fenetre : disposition->fenetres)
            concernees.insert(fenetre.appli);
    }
    for (const RegleGrille &regle : std::as_const(regles)) {
        for (const CibleFenetre &cible : regle.cases)
            concernees.insert(cible.appli);
        // This application is not one of the rule's cases, so it must be added here or its windows
        // would be missing from the reading.
        if (regle.auDessusDe)
            concernees.insert(regle.auDessusDe->appli);
    }
    // A shared copy keeps the reader alive during the waits, even if the arranger is destroyed
    // meanwhile.
    const std::shared_ptr<LecteurFenetres> lecteur = lecteur_;
    QList<AppliOuverte> applis;
    for (const AppliOuverte &appli : lecteur->applisOuvertes()) {
        if (concernees.contains(appli.identifiant))
            applis.append(appli);
    }
    QCoro::Task<QList<FenetreAX>> lecture = lecteur->fenetres(applis);
    const QList<FenetreAX> lues = co_await std::move(lecture);
    if (!vivant)
        co_return IssueTour::interrompu;
    // Identifiers and requests are prepared together. `placer` returns exactly one answer per
    // request, in order, and that is what lets the answers be matched to the identifiers below.
    const CoursRangement::Deplacements deplacements = cours.preparer(lues, disposition, regles, ecrans_);
    QCoro::Task<QList<std::optional<QRectF>>> placement = lecteur->placer(deplacements.demandes);
    const QList<std::optional<QRectF>> relus = co_await std::move(placement);
    if (!vivant)
        co_return IssueTour::interrompu;
    co_return cours.juger(deplacements.ids, relus);
}

// --- Le démarrage

void RangeurFenetres::rangerAuDemarrageSiBesoin(bool rouvrirApplis)
{
    if (!ChoixSetup::aRangerAuDemarrage(reglages()))
        return;
    QPointer<RangeurFenetres> rangeur(this);
    enTache([rangeur, rouvrirApplis]() -> QCoro::Task<> {
        // The outer closure only passes its captures on as arguments. The inner coroutine has no
        // captures, so what it uses after a suspension lives in its own frame and not in a closure
        // that may be gone.
        return [](QPointer<RangeurFenetres> rangeur, bool rouvrirApplis) -> QCoro::Task<> {
            if (!rangeur)
                co_return;
            plateforme::Planificateur &planificateur = rangeur->planificateur_;
            const plateforme::Annulation annulation = rangeur->annulation_;
            // A cancelled pause is treated like a finished one; the test that follows decides
            // whether there is still an arranger to go on with.
            try {
                co_await planificateur.attendre(premierePause, annulation);
            } catch (const plateforme::TacheAnnulee &) {
            }
            if (!rangeur)
                co_return;
            co_await rangeur->attendreLeCalmeDesEcrans();
            if (!rangeur)
                co_return;
            co_await rangeur->lancerAuDemarrage(rouvrirApplis);
        }(rangeur, rouvrirApplis);
    });
}

QCoro::Task<> RangeurFenetres::attendreLeCalmeDesEcrans()
{
    QPointer<RangeurFenetres> vivant(this);
    plateforme::Planificateur &planificateur = planificateur_;
    const plateforme::Annulation annulation = annulation_;
    const plateforme::Duree debut = maintenant();
    for (;;) {
        // Read once per turn, so that the time since the last change and the time since the start
        // refer to the same instant.
        const plateforme::Duree present = maintenant();
        const std::optional<plateforme::Duree> reste =
            CalmeEcrans::resteAAttendre(present - dernierChangementEcrans_, present - debut);
        if (!reste)
            co_return;
        // Réveillé au moins toutes les demi-secondes : un changement pendant l'attente la repousse.
        try {
            // With 2 s left, it sleeps for half a second and computes again; with 200 ms left, it
            // sleeps for just that. A change of screens is therefore noticed at the next turn, not
            // at the end of the wait.
            const plateforme::Duree sommeil = std::min(*reste, plusLongSommeil);
            co_await planificateur.attendre(sommeil, annulation);
        } catch (const plateforme::TacheAnnulee &) {
        }
        if (!vivant)
            co_return;
    }
}

// Skipping the arrangement does not skip the rest: hiding the other applications and restoring the
// icons still take place when another arrangement holds the flag.
QCoro::Task<> RangeurFenetres::lancerAuDemarrage(bool rouvrirApplis)
{
    QPointer<RangeurFenetres> vivant(this);
    // Un rangement ou un lancement d'espace déjà en cours tient la place : pas de second rangement.
    if (!enCours_) {
        definirEnCours(true);
        QCoro::Task<> rangement = rangerSansVerrou(std::nullopt, true, rouvrirApplis, {});
        co_await std::move(rangement);
        if (!vivant)
            co_return;
        // Cleared only after checking that the arranger still exists, and only by the branch that
        // set it.
        definirEnCours(false);
    }
    // Screens are described afresh, because the arrangement may have lasted long enough for them
    // to change. The settings are copied, so the choices below all rest on the same state.
    const QList<EcranDecrit> ecrans = decrire_.decrire();
    const ReglagesFenetres r = reglages();
    if (!r.espaceAuDemarrage)
        co_return;
    const std::optional<Setup> setup = ChoixSetup::auDemarrage(r, ecrans);
    if (!setup)
        co_return;
    if (setup->masquerLesAutres)
        masquerLesAutres(setup->applisGardees([&r](const QString &appli) { return r.estIgnoree(appli); }));
    // Icons come last and only if the workspace holds places that suit these screens. No member is
    // used after this wait, so the weak pointer needs no further test.
    if (std::optional<PlaceIcones> places = PlaceIcones::choisir(setup->icones, ecrans))
        co_await remettreIcones(std::move(*places), true);
}

} // namespace corvane
