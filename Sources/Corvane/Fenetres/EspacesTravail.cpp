// Les espaces de travail du rangeur : les lancer (applications, pages, masquage, rangement, icônes) et les
// enregistrer (fenêtres présentes, pages cochées, icônes).

#include "Corvane/Fenetres/RangeurFenetres.h"

#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <exception>
#include <map>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Le plus long qu'on attende un navigateur qui vient d'être lancé, et le temps entre deux lectures.
constexpr plateforme::Duree attenteNavigateurs = 10s;
// The pause sits between reads, so a 10 s wait allows about twenty attempts when reads are quick.
constexpr plateforme::Duree entreLectures = 500ms;

// Adds one reading to another. Pages and refusals are appended without removing duplicates, so
// callers must not ask again for a browser that has already answered.
void fusionner(OngletsNavigateurs::Lecture &dans, const OngletsNavigateurs::Lecture &lue)
{
    dans.pages += lue.pages;
    dans.lus.unite(lue.lus);
    dans.refuses += lue.refuses;
}

// Les noms affichés des navigateurs, joints par « , » ; un navigateur inconnu se nomme lui-même.
QString nomsNavigateurs(const QStringList &identifiants)
{
    QStringList noms;
    for (const QString &identifiant : identifiants)
        noms.append(OngletsNavigateurs::nomAffiche(identifiant));
    return noms.join(u", "_s);
}

// Lets lireNavigateurs, which is not a coroutine itself, return a task of the same type when there
// is no tab reader.
QCoro::Task<OngletsNavigateurs::Lecture> aucuneLecture()
{
    co_return OngletsNavigateurs::Lecture{};
}

} // namespace

// --- Le lancement

QCoro::Task<> RangeurFenetres::lancer(Setup setup)
{
    // Un second lancement, ou un lancement pendant le rangement du démarrage, ne fait rien.
    if (enCours_)
        co_return;
    // The arranger can be destroyed while the coroutine is suspended; after a wait, this pointer
    // tells whether members may still be touched.
    QPointer<RangeurFenetres> vivant(this);
    // Set before the first suspension, so a second launch arriving meanwhile stops at the test
    // above.
    definirEnCours(true);
    std::exception_ptr erreur;
    try {
        // Nommée hors de l'attente : g++ 12 détruit deux fois les temporaires d'un co_await.
        QCoro::Task<> lancement = lancerSansVerrou(std::move(setup));
        co_await std::move(lancement);
    } catch (...) {
        // Held back so that the busy flag is cleared first; otherwise a failed launch would leave
        // later launches refused.
        erreur = std::current_exception();
    }
    // Quoi qu'il arrive, le rangeur n'est plus occupé par ce lancement.
    if (vivant)
        definirEnCours(false);
    if (erreur)
        std::rethrow_exception(erreur);
}

// Runs the whole launch while the caller holds the busy flag: reveal kept applications, start the
// missing ones, reopen pages, hide the others, arrange windows, then restore icons. Problems met
// on the way are collected and do not stop the sequence.
QCoro::Task<> RangeurFenetres::lancerSansVerrou(Setup setup)
{
    QPointer<RangeurFenetres> vivant(this);
    publierEcrans();
    // Une seule description des écrans sert tout le lancement.
    const QList<EcranDecrit> ecrans = ecrans_;
    // En lecture seule ou sans écriture, `modifier` publie son propre rapport ; le lancement continue.
    modifier([&](ReglagesFenetres &r) { ChoixParEcrans::fixer(setup.id, ecrans, r.dernierLance); });

    const QSet<QString> gardees =
        setup.applisGardees([this](const QString &appli) { return reglages().estIgnoree(appli); });
    plateforme::ServeurFenetres &serveur = services_.serveur;
    // Hidden applications the workspace keeps are shown again; a terminated one is skipped, since
    // its process no longer has anything to show.
    for (const plateforme::AppliServeur &appli : serveur.applis()) {
        if (appli.masquee && !appli.terminee && gardees.contains(appli.identifiant))
            serveur.montrer(appli.pid);
    }

    QCoro::Task<Lancement> manquantes = lancerManquantes(gardees);
    const Lancement lancement = co_await std::move(manquantes);
    if (!vivant)
        co_return;
    QStringList problemes = lancement.problemes;
    // Applications started just now are passed on, because a browser among them may need time
    // before its tabs can be read.
    QCoro::Task<QStringList> pages = rouvrirPages(setup.pages, lancement.lancees);
    problemes += co_await std::move(pages);
    if (!vivant)
        co_return;

    if (setup.masquerLesAutres)
        masquerLesAutres(gardees);
    qCInfo(Journal::fenetres, "espace lancé : %lld applis, %lld pages", qlonglong(gardees.size()),
           qlonglong(setup.pages.size()));

    // Without a layout for these screens there is nothing to arrange: the report asks the user to
    // place the windows and carries the problems collected so far. Otherwise the arrangement
    // receives those problems.
    if (!ChoixDisposition::choisir(setup.dispositions, ecrans)) {
        publierRapport(Rapport{Localisation::texte(u"Espace « %1 » ouvert").arg(setup.nom),
                               {Localisation::texte(u"Placez vos fenêtres, puis enregistrez cet espace : Pimlet "
                                                    u"retiendra leur place sur ces écrans.")},
                               problemes,
                               false},
                       setup);
        montrer();
    } else {
        // The variant without the lock is used because this launch already holds the busy flag.
        QCoro::Task<> rangement = rangerSansVerrou(setup, false, false, problemes);
        co_await std::move(rangement);
        if (!vivant)
            co_return;
    }
    // Les icônes reviennent dès que l'espace en a pour ces écrans, qu'il les retienne encore ou non.
    if (std::optional<PlaceIcones> places = PlaceIcones::choisir(setup.icones, ecrans)) {
        QCoro::Task<> icones = remettreIcones(std::move(*places), false);
        // No check follows this wait because nothing touches the arranger afterwards.
        co_await std::move(icones);
    }
}

// Compares the workspace's pages with the tabs already open and opens what is missing, browser by
// browser. Returns the problems to show; the list is empty on success, and also when the arranger
// disappears meanwhile.
QCoro::Task<QStringList> RangeurFenetres::rouvrirPages(QList<PageSetup> pages, QSet<QString> lances)
{
    // Sans page, aucun navigateur n'est lu.
    if (pages.isEmpty())
        co_return QStringList();
    QPointer<RangeurFenetres> vivant(this);
    // Browsers started by this launch are read repeatedly until they answer, the others once. Each
    // browser falls in one set, so its tabs are not merged twice.
    QSet<QString> justeLances;
    QSet<QString> autres;
    for (const PageSetup &page : std::as_const(pages))
        (lances.contains(page.navigateur) ? justeLances : autres).insert(page.navigateur);

    // Un navigateur qui ne tourne pas compte pour lu, sans rien d'ouvert.
    OngletsNavigateurs::Lecture lecture;
    if (!autres.isEmpty()) {
        QCoro::Task<OngletsNavigateurs::Lecture> lue = lireNavigateurs(autres);
        lecture = co_await std::move(lue);
        if (!vivant)
            co_return QStringList();
    }
    if (!justeLances.isEmpty()) {
        QCoro::Task<OngletsNavigateurs::Lecture> apres = lireApresLancement(justeLances);
        fusionner(lecture, co_await std::move(apres));
        if (!vivant)
            co_return QStringList();
    }

    QList<Adresse> ouvertes;
    for (const PageSetup &page : std::as_const(lecture.pages))
        ouvertes.append(page.adresse);
    const PageSetup::ARouvrir choix = PageSetup::aRouvrir(pages, ouvertes, lecture.lus);

    QStringList problemes;
    QStringList refuses;
    QStringList nonLus;
    // A refusal calls for a permission the user can grant, so it gets its own message, separate
    // from browsers that merely gave no answer.
    for (const QString &navigateur : choix.nonLus)
        (lecture.refuses.contains(navigateur) ? refuses : nonLus).append(navigateur);
    if (!refuses.isEmpty())
        problemes.append(Localisation::texte(u"Pages non rouvertes : autorisez Pimlet à piloter %1 dans Réglages "
                                             u"Système, Confidentialité et sécurité, Automatisation.")
                             .arg(nomsNavigateurs(refuses)));
    if (!nonLus.isEmpty())
        problemes.append(Localisation::texte(u"Pages non rouvertes : les onglets de %1 n'ont pas pu être lus.")
                             .arg(nomsNavigateurs(nonLus)));

    // Par navigateur, dans l'ordre des identifiants ; l'ordre de l'espace dans chacun.
    std::map<QString, QList<PageSetup>> groupes;
    for (const PageSetup &page : choix.pages)
        groupes[page.navigateur].append(page);
    // Browsers are handled one after another; a failure in one adds a problem and the next is
    // still tried.
    for (const auto &[navigateur, groupe] : groupes) {
        QCoro::Task<std::optional<QString>> ouverture = ouvrirPages(navigateur, groupe);
        const std::optional<QString> probleme = co_await std::move(ouverture);
        if (!vivant)
            co_return QStringList();
        if (probleme)
            problemes.append(*probleme);
    }
    co_return problemes;
}

// Returns a message for the user on failure, nothing on success. Parameters are taken by value
// because the coroutine may resume after the caller's own objects are gone.
QCoro::Task<std::optional<QString>> RangeurFenetres::ouvrirPages(QString navigateur, QList<PageSetup> pages)
{
    QPointer<RangeurFenetres> vivant(this);
    plateforme::ServeurFenetres &serveur = services_.serveur;
    if (!serveur.emplacement(navigateur))
        co_return Localisation::texte(u"%1 n'est pas installée sur ce Mac.").arg(nomAppli(navigateur));
    QStringList adresses;
    for (const PageSetup &page : std::as_const(pages)) {
        // Les adresses vont au navigateur comme arguments : une adresse sans schéma pourrait s'y lire comme une
        // option.
        if (page.adresse.schema().value_or(QString()).isEmpty()) {
            qCWarning(Journal::fenetres, "page écartée, adresse sans schéma : %s",
                      qUtf8Printable(page.adresse.texte()));
            continue;
        }
        adresses.append(page.adresse.texte());
    }
    // With no address left the browser is not started, since launching it without arguments would
    // open it for nothing.
    if (adresses.isEmpty())
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> lancement = serveur.lancer(navigateur, adresses);
    const std::optional<QString> erreur = co_await std::move(lancement);
    if (!erreur)
        co_return std::nullopt;
    // Logged before the lifetime check, as the log needs no member; the raw error stays there and
    // the user gets a plainer message.
    qCCritical(Journal::fenetres, "pages non rouvertes : %s", qUtf8Printable(*erreur));
    if (!vivant)
        co_return std::nullopt;
    co_return Localisation::texte(u"%1 n'a pas pu rouvrir les pages de l'espace.").arg(nomAppli(navigateur));
}

// Reads the given browsers until each has been read or has refused, or until 10 s have passed,
// then returns what was gathered.
QCoro::Task<OngletsNavigateurs::Lecture> RangeurFenetres::lireApresLancement(QSet<QString> navigateurs)
{
    QPointer<RangeurFenetres> vivant(this);
    // Local names for the services and a copy of the cancellation token, taken before the first
    // suspension so that the loop does not fetch them again through the object.
    plateforme::Horloge &horloge = horloge_;
    plateforme::Planificateur &planificateur = planificateur_;
    const plateforme::Annulation annulation = annulation_;
    const plateforme::Duree debut = horloge.depuisDemarrage();
    OngletsNavigateurs::Lecture resultat;
    QSet<QString> restants = std::move(navigateurs);
    // The limit is tested after a read, so there is at least one. At 9.8 s the loop still waits
    // and reads again around 10.3 s, and then stops.
    for (;;) {
        QCoro::Task<OngletsNavigateurs::Lecture> lecture = lireNavigateurs(restants);
        const OngletsNavigateurs::Lecture lue = co_await std::move(lecture);
        fusionner(resultat, lue);
        // Asks again only for the silent ones: if Safari refuses and Chrome does not answer, the
        // next turn reads Chrome alone.
        restants.subtract(lue.lus);
        for (const QString &refuse : lue.refuses)
            restants.remove(refuse);
        // Un navigateur qui n'a jamais répondu n'est ni lu ni refusé.
        if (restants.isEmpty() || !vivant || horloge.depuisDemarrage() - debut >= attenteNavigateurs)
            co_return resultat;
        try {
            co_await planificateur.attendre(entreLectures, annulation);
        } catch (const plateforme::TacheAnnulee &) {
            // Une attente manquée : la lecture suivante se fait tout de suite.
        }
        if (!vivant)
            co_return resultat;
    }
}

QCoro::Task<OngletsNavigateurs::Lecture> RangeurFenetres::lireNavigateurs(QSet<QString> navigateurs)
{
    // Without a tab reader the reading is empty: the browsers count as neither read nor refused.
    if (!onglets_)
        return aucuneLecture();
    return onglets_->lire(std::move(navigateurs));
}

QCoro::Task<OngletsNavigateurs::Lecture> RangeurFenetres::lireOnglets()
{
    return lireNavigateurs({OngletsNavigateurs::chrome.toString(), OngletsNavigateurs::safari.toString()});
}

// --- L'enregistrement

std::optional<EcranDecrit> RangeurFenetres::ecranPrincipal(const QRectF &cadre, const QList<EcranDecrit> &ecrans)
{
    // Picks the screen sharing the largest area with the window. For a window of 1000 by 800 with
    // 300 points on one screen and 700 on the next, the areas are 240000 and 560000, so the second
    // wins.
    std::optional<EcranDecrit> meilleur;
    double meilleureAire = 0;
    for (const EcranDecrit &ecran : ecrans) {
        // Le cadre entier de l'écran, barres comprises.
        if (!ecran.cadre.intersects(cadre))
            continue;
        const QRectF commun = ecran.cadre.intersected(cadre);
        const double aire = commun.width() * commun.height();
        if (!meilleur || aire > meilleureAire) {
            meilleur = ecran;
            meilleureAire = aire;
        }
    }
    return meilleur;
}

QCoro::Task<Disposition> RangeurFenetres::capturer()
{
    publierEcrans();
    // The screens are copied before the read, so windows and layout refer to the same description
    // even if screens change meanwhile.
    const QList<EcranDecrit> ecrans = ecrans_;
    const QDateTime le = horloge_.maintenant();
    // Le lecteur vit dans ce cadre : le rangeur peut partir pendant la lecture.
    const std::shared_ptr<LecteurFenetres> lecteur = lecteur_;
    QList<AppliOuverte> applis;
    for (const AppliOuverte &appli : lecteur->applisOuvertes()) {
        if (!reglages().estIgnoree(appli.identifiant))
            applis.append(appli);
    }
    QCoro::Task<QList<FenetreAX>> lecture = lecteur->fenetres(applis);
    const QList<FenetreAX> lues = co_await std::move(lecture);

    QList<FenetreEnregistree> fenetres;
    for (const FenetreAX &lue : lues) {
        // A window touching no screen is left out, as there would be no screen identifier to
        // record with it.
        const std::optional<EcranDecrit> ecran = ecranPrincipal(lue.cadre, ecrans);
        if (!ecran)
            continue;
        fenetres.append(FenetreEnregistree{lue.appli, lue.nomAppli, lue.titre, ecran->identifiant, lue.cadre});
    }
    QStringList noms;
    for (const EcranDecrit &ecran : ecrans)
        noms.append(libelle(ecran));
    co_return Disposition{QUuid::createUuid(), noms.join(u" + "_s), le, ecrans,
                          FenetreEnregistree::sansTitresInutiles(std::move(fenetres))};
}

// Saves the open windows, ticked pages and sometimes icon positions under a name. Name and
// accessibility access are checked before anything is captured, and the workspace is written in a
// single change once the asynchronous readings are done.
QCoro::Task<> RangeurFenetres::enregistrer(QString nom, QList<PageSetup> pages, QStringList refuses)
{
    QPointer<RangeurFenetres> vivant(this);
    // Un nom blanc ne désigne aucun espace : rien n'est relevé ni changé.
    if (nom.trimmed().isEmpty()) {
        qCWarning(Journal::fenetres, "espace non enregistré : nom vide");
        publierRapport(
            Rapport{Localisation::texte(u"Espace non enregistré : donnez-lui un nom."), {}, {}, false, true});
        montrer();
        co_return;
    }
    if (!accessibilite_.approuvee()) {
        signalerAccessibilite(true);
        co_return;
    }
    definirAccessibiliteManquante(false);

    QCoro::Task<Disposition> releve = capturer();
    const Disposition capture = co_await std::move(releve);
    if (!vivant)
        co_return;

    QList<AppliNommee> applis;
    // Keeps one entry per application, in the order of its first window: windows of Safari, Mail,
    // Safari give Safari, Mail.
    QSet<QString> vues;
    for (const FenetreEnregistree &fenetre : capture.fenetres) {
        if (vues.contains(fenetre.appli))
            continue;
        vues.insert(fenetre.appli);
        applis.append(AppliNommee{fenetre.appli, fenetre.nomAppli});
    }

    QStringList problemes;
    if (!refuses.isEmpty())
        problemes.append(Localisation::texte(u"Pages non retenues : autorisez Pimlet à piloter %1 dans Réglages "
                                             u"Système, Confidentialité et sécurité, Automatisation.")
                             .arg(refuses.join(u", "_s)));
    // Les icônes ne se relèvent que pour un espace de ce nom qui les retient déjà.
    std::optional<PlaceIcones> icones;
    const std::optional<Setup> existant = ChoixSetup::nomme(nom, reglages().setups);
    if (existant && existant->retenirIcones) {
        QCoro::Task<std::variant<PlaceIcones, ProblemeBureau>> releve = releverIcones();
        const std::variant<PlaceIcones, ProblemeBureau> places = co_await std::move(releve);
        if (!vivant)
            co_return;
        // Failing to read the icons does not stop the save; it adds a problem and leaves icones
        // empty.
        if (const auto *lues = std::get_if<PlaceIcones>(&places))
            icones = *lues;
        else
            problemes.append(texte(std::get<ProblemeBureau>(places)));
    }

    Setup enregistre;
    const QDateTime le = horloge_.maintenant();
    // The change stores the resulting workspace in enregistre, which the log and report below
    // read; the name and page count shown come from there, not from the arguments.
    const Issue issue = modifier(
        [&](ReglagesFenetres &r) { enregistre = r.enregistrerSetup(nom, capture, applis, pages, icones, le); });
    qCInfo(Journal::fenetres, "espace enregistré : %lld fenêtres, %lld pages, icônes : %s",
           qlonglong(capture.fenetres.size()), qlonglong(enregistre.pages.size()), icones ? "oui" : "non");
    // Gardé pour la session mais pas écrit : le rapport le dit.
    if (issue == Issue::echecEcriture)
        problemes.append(Localisation::texte(u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres."));
    // Refusé, `modifier` a publié la raison : c'est elle qu'on montre.
    if (issue != Issue::refuse) {
        QStringList lignes{Localisation::texte(u"Espace de travail « %1 » ; pages : %2")
                               .arg(enregistre.nom, QString::number(enregistre.pages.size()))};
        if (icones)
            lignes.append(Localisation::texte(u"Icônes du bureau : %1").arg(icones->icones.size()));
        // Sans aucune fenêtre, l'espace ne retient que ses écrans : l'avis le dit, sans la coche de la réussite.
        const bool sansFenetre = capture.fenetres.isEmpty();
        if (sansFenetre)
            problemes.prepend(Localisation::texte(u"Aucune fenêtre n'était ouverte : ouvrez vos applis et placez vos "
                                                  u"fenêtres, puis enregistrez de nouveau."));
        const QString titre =
            sansFenetre ? Localisation::texte(u"Aucune fenêtre enregistrée")
                        : Localisation::texte(u"Enregistré : %1, %2")
                              .arg(compteFenetres(capture.fenetres.size()), compteEcrans(capture.ecrans.size()));
        publierRapport(Rapport{titre, lignes, problemes, false}, enregistre);
    }
    montrer();
}

QString RangeurFenetres::nomPropose() const
{
    // Proposes the current workspace's name so that saving again targets it; otherwise a free name
    // based on a default. The screens are described afresh instead of using the stored list.
    if (const std::optional<Setup> enCours = ChoixSetup::enCours(reglages(), decrire_.decrire()))
        return enCours->nom;
    return Setup::nomLibre(Localisation::texte(u"Mon bureau"), reglages().setups);
}

QString RangeurFenetres::compteFenetres(qint64 nombre)
{
    return Localisation::texteCompte(u"%1 fenêtre", u"%1 fenêtres", nombre).arg(nombre);
}

QString RangeurFenetres::compteEcrans(qint64 nombre)
{
    return Localisation::texteCompte(u"%1 écran", u"%1 écrans", nombre).arg(nombre);
}

} // namespace corvane
