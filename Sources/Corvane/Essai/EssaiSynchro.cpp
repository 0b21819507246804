/*
 * Runs a timed check of the account and of shortcut syncing, driven by lines appended to a command
 * file. The startup arguments go through lireLigne, whose result depuis and refus share: one hands
 * back the accepted settings, the other the reason for a rejection. lancer queues mener, which
 * awaits the polling loop of executer, turns its outcome into an exit code and asks the
 * application to stop. Each turn of the loop rereads the file, echoes and plays the new lines,
 * then writes the state if it has changed. The account and the shortcuts can vanish during a wait,
 * hence the QPointer checks.
 */
#include "Corvane/Essai/EssaiSynchro.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Compte/Compte.h"
#include "Corvane/Essai/LigneScenario.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Socle/OngletReglages.h"
#include "Corvane/Socle/PortApplication.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Lecture/Lecture.h"
#include "Plateforme/Systeme.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStringDecoder>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <exception>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

constexpr QStringView interrupteur = u"--essai-synchro";
// Stays in French whatever the interface language, since it opens the refusals written to the
// report. The reasons returned for the command line do not carry it.
const QString prefixeRefus = QStringLiteral("REFUS : ");

// Le fichier de commandes devenu dangereux en cours de route : la vérification s'arrête là, son refus écrit.
class CommandesRefusees : public std::exception
{
public:
    // mener catches this type by itself and does not read the text: executer has already written
    // the detailed reason before throwing.
    const char *what() const noexcept override { return "fichier de commandes refusé"; }
};

QString cite(const QString &texte)
{
    return u"« "_s + texte + u" »"_s;
}

// Three outcomes: both fields empty when the switch is absent, only essai when the line is
// accepted, only refus when it is rejected. The two are never filled together.
struct LigneLue
{
    std::optional<EssaiSynchro> essai;
    std::optional<QString> refus;
};

LigneLue lireLigne(const QStringList &arguments)
{
    // The search starts at index 1 because the program path sits at 0; a missing switch gives -1,
    // which the same test covers.
    if (arguments.indexOf(interrupteur, 1) < 1)
        return {};
    // Refusée, la ligne de commande l'est dans la langue de l'interface.
    const QString attendu =
        Localisation::texte(u"« %1 » attend un nombre entier de secondes, plus grand que 0").arg(interrupteur);
    const std::optional<QString> valeur = LigneScenario::valeurApres(arguments, interrupteur);
    if (!valeur)
        return {std::nullopt, attendu};
    // Un signe facultatif, puis des chiffres seulement.
    QStringView chiffres(*valeur);
    // The sign is remembered because it decides the message further down: a number too long to be
    // read is called too large only if it is not negative.
    const bool negatif = chiffres.startsWith(u'-');
    if (negatif || chiffres.startsWith(u'+'))
        chiffres = chiffres.sliced(1);
    // This check comes before the conversion because toLongLong tolerates surrounding spaces,
    // which must be refused here. A lone sign leaves no digits and is refused too.
    const bool queDesChiffres = !chiffres.isEmpty() && std::all_of(chiffres.begin(), chiffres.end(),
                                                                   [](QChar c) { return c >= u'0' && c <= u'9'; });
    const QString horsNombre =
        Localisation::texte(u"durée refusée : « %1 » (un nombre entier de secondes, plus grand que 0)").arg(*valeur);
    if (!queDesChiffres)
        return {std::nullopt, horsNombre};
    bool lu = false;
    // Converts the whole value, sign included: "+30" gives 30, "-5" gives -5 and is stopped by the
    // test on zero below.
    const qint64 secondes = QStringView(*valeur).toLongLong(&lu);
    // Only digits remain at this point, so a failed conversion means an overflow.
    // "99999999999999999999" is reported as too large, while the same digits after a minus sign
    // fall through to the general message.
    if (!lu && !negatif)
        return {std::nullopt,
                Localisation::texte(u"durée refusée : « %1 » (trop grande pour un nombre entier de secondes)")
                    .arg(*valeur)};
    if (!lu || secondes <= 0)
        return {std::nullopt, horsNombre};
    // Looked up only once the duration is valid, so a line with both mistakes reports the duration
    // first.
    const std::optional<QString> dossier = LigneScenario::valeurApres(arguments, u"--raccourcis");
    if (!dossier)
        return {std::nullopt,
                Localisation::texte(u"« %1 » demande « --raccourcis » suivi d'un dossier").arg(interrupteur)};

    EssaiSynchro essai;
    // Une échéance au-delà ne tiendrait plus dans l'horloge.
    essai.duree = std::chrono::seconds(std::min<qint64>(secondes, ModeEssai::dureeMax));
    // A relative path is resolved against the current directory at the time of the call, so a
    // later change of directory does not move the folder. The command file gets the same
    // treatment.
    essai.dossierRaccourcis = QDir::cleanPath(QDir::current().absoluteFilePath(*dossier));
    if (const std::optional<QString> commandes = LigneScenario::valeurApres(arguments, u"--commandes"))
        essai.commandes = QDir::cleanPath(QDir::current().absoluteFilePath(*commandes));
    return {essai, std::nullopt};
}

bool estBlanc(QChar c)
{
    // Narrower than QChar::isSpace, which would also strip a non-breaking space.
    return c == u' ' || c == u'\t';
}

QString nomCas(ErreurRaccourci::Cas cas)
{
    using Cas = ErreurRaccourci::Cas;
    // There is no default, so a compiler that checks enum switches can point out a new case left
    // unnamed. The last case breaks to the final return, which gives every path a value; the other
    // enum switches that return a name here follow the same pattern.
    switch (cas) {
    case Cas::motVide:
        return u"motVide"_s;
    case Cas::motReserve:
        return u"motReserve"_s;
    case Cas::motDejaPris:
        return u"motDejaPris"_s;
    case Cas::cibleVide:
        return u"cibleVide"_s;
    case Cas::adresseInvalide:
        return u"adresseInvalide"_s;
    case Cas::carnetEnLectureSeule:
        break;
    }
    return u"carnetEnLectureSeule"_s;
}

QString nomCas(const ErreurCompte &erreur)
{
    using Cas = ErreurCompte::Cas;
    switch (erreur.cas) {
    case Cas::reponseInattendue:
        // The status is kept in the text, for instance "reponseInattendue(503)", because the case
        // name alone would not tell two server answers apart.
        return u"reponseInattendue("_s + QString::number(erreur.statut) + u')';
    case Cas::adresseInvalide:
        return u"adresseInvalide"_s;
    case Cas::requeteInvalide:
        return u"requeteInvalide"_s;
    case Cas::tropDeDemandes:
        return u"tropDeDemandes"_s;
    case Cas::envoiIndisponible:
        return u"envoiIndisponible"_s;
    case Cas::serviceIndisponible:
        return u"serviceIndisponible"_s;
    case Cas::codeFaux:
        return u"codeFaux"_s;
    case Cas::codeExpire:
        return u"codeExpire"_s;
    case Cas::tropDEssais:
        return u"tropDEssais"_s;
    case Cas::lienInvalide:
        return u"lienInvalide"_s;
    case Cas::sessionInvalide:
        return u"sessionInvalide"_s;
    case Cas::carnetTropGrand:
        return u"carnetTropGrand"_s;
    case Cas::tropDAppareils:
        return u"tropDAppareils"_s;
    case Cas::horsLigne:
        break;
    }
    return u"horsLigne"_s;
}

QString echappe(const QString &texte)
{
    QString sortie = texte;
    // Backslashes must be doubled before quotes are escaped. The text a"b becomes a\"b; in the
    // other order, the backslash just added for the quote would itself be doubled.
    sortie.replace(u'\\', u"\\\\"_s);
    sortie.replace(u'"', u"\\\""_s);
    return u'"' + sortie + u'"';
}

// Le refus d'un enregistrement du magasin : le nom du cas, et pour un mot déjà pris le titre qui le tient.
QString refusRaccourci(const ErreurRaccourci &erreur)
{
    QString texte = prefixeRefus + nomCas(erreur.cas);
    if (erreur.cas == ErreurRaccourci::Cas::motDejaPris)
        texte += u'(' + echappe(erreur.titre) + u')';
    return texte;
}

QString decrireIssue(const std::optional<MoteurSynchro::Issue> &issue)
{
    using Cas = MoteurSynchro::Issue::Cas;
    if (!issue)
        return u"aucune"_s;
    switch (issue->cas) {
    case Cas::faite: {
        // A finished pass without a report is described with a default one instead of
        // dereferencing an empty optional. With 3 received, a rewrite and no upload, the text
        // reads "3 reçu(s), réécrit, rien à déposer".
        const MoteurSynchro::Bilan bilan = issue->bilan.value_or(MoteurSynchro::Bilan{});
        return QString::number(bilan.recus) + u" reçu(s), "_s + (bilan.ecrit ? u"réécrit"_s : u"inchangé"_s) + u", "_s +
               (bilan.depose ? u"déposé"_s : u"rien à déposer"_s);
    }
    case Cas::refus:
        // Names the account error inside the refusal, as in
        // "refus(CorvaneCore.ErreurCompte.codeFaux)". A refusal that carries no error is shown as
        // horsLigne.
        return u"refus(CorvaneCore.ErreurCompte."_s +
               nomCas(issue->erreur.value_or(ErreurCompte(ErreurCompte::Cas::horsLigne))) + u')';
    case Cas::dejaEnCours:
        return u"dejaEnCours"_s;
    case Cas::carnetEnLectureSeule:
        return u"carnetEnLectureSeule"_s;
    case Cas::ecritureImpossible:
        return u"ecritureImpossible"_s;
    case Cas::etatNonEnregistre:
        return u"etatNonEnregistre"_s;
    case Cas::arretee:
        break;
    }
    return u"arretee"_s;
}

// Both parameters are taken by value because the coroutine outlives the lambda that starts it:
// references would dangle after the first suspension. The QPointer turns null if the program is
// destroyed before the task begins.
QCoro::Task<> mener(EssaiSynchro essai, QPointer<ProgrammeEssai> programme)
{
    // Failures written before this point must not count against this run, so the exit code
    // compares with this starting figure instead of testing for zero.
    const qint64 echecsAvant = ModeEssai::echecsEcrits();
    bool refuse = false;
    try {
        if (programme)
            co_await essai.executer(*programme);
    } catch (const CommandesRefusees &) {
        refuse = true;
    } catch (const std::exception &erreur) {
        ModeEssai::ecrire(ModeEssai::prefixeEchec.toString() + ModeEssai::description(erreur));
    }
    // A refused command file wins over written failures. The general handler above sets no flag:
    // it writes a failure line and leaves the counter kept by ModeEssai to decide between 1 and 0.
    const int code = refuse ? 2 : (ModeEssai::echecsEcrits() > echecsAvant ? 1 : 0);
    // Au tour suivant : une vérification finie avant la boucle ne quitterait pas.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

} // namespace

std::optional<EssaiSynchro> EssaiSynchro::depuis(const QStringList &arguments)
{
    // Drops the reason for a rejection: an empty result means either that the mode was not
    // requested or that the line is invalid, and refus tells the two apart.
    return lireLigne(arguments).essai;
}

std::optional<QString> EssaiSynchro::refus(const QStringList &arguments)
{
    const LigneLue lue = lireLigne(arguments);
    // The command file is examined only when the rest of the line is accepted and names one. A
    // file that does not exist yet gives no reason for refusal, so it may be created after the
    // start.
    if (!lue.essai || !lue.essai->commandes)
        return lue.refus;
    if (const std::optional<QString> motif = lireCommandes(*lue.essai->commandes).refusLigne)
        return Localisation::texte(u"fichier de commandes « %1 » refusé : %2").arg(*lue.essai->commandes, *motif);
    return std::nullopt;
}

EssaiSynchro::Commandes EssaiSynchro::lireCommandes() const
{
    if (!commandes)
        return {};
    return lireCommandes(*commandes);
}

EssaiSynchro::Commandes EssaiSynchro::lireCommandes(const QString &chemin)
{
    const LecteurFichiers::Ouverture ouverture = LecteurFichiers::ouvrir(chemin);
    // These two codes are singled out from the other opening errors: they mean that something is
    // there but is not an ordinary file, which is a refusal and not merely an absence of lines.
    if (ouverture.code == EISDIR || ouverture.code == EINVAL)
        return {{}, u"il n'est pas un fichier ordinaire"_s, Localisation::texte(u"il n'est pas un fichier ordinaire")};
    // Absent ou illisible : pas de commandes à ce tour.
    if (ouverture.code != 0)
        return {};
    // Le fichier ouvert, pas le chemin : ce qui se lit est bien ce qui a été jugé.
    struct stat etat
    {};
    // A failure to read the attributes yields no lines, so a file whose owner and permissions are
    // unknown is never played.
    if (::fstat(ouverture.descripteur.fd(), &etat) != 0)
        return {};
    if (etat.st_uid != ::geteuid())
        return {
            {}, u"il n'appartient pas à l'utilisateur"_s, Localisation::texte(u"il n'appartient pas à l'utilisateur")};
    // Tests the write bit for others alone: mode 0646 is refused, 0644 passes.
    if ((etat.st_mode & S_IWOTH) != 0)
        return {{},
                u"d'autres utilisateurs peuvent l'écrire"_s,
                Localisation::texte(u"d'autres utilisateurs peuvent l'écrire")};
    const Lecture<QByteArray> lu = LecteurFichiers::lire(ouverture, tailleMaxCommandes);
    const auto *octets = std::get_if<QByteArray>(&lu);
    if (!octets)
        return {};
    // Stateless makes a sequence cut at the end of the data an error instead of holding it for a
    // later call. A file caught in the middle of an accented character thus gives nothing this
    // turn and is read whole on the next.
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoding, so hasError is meaningful only after
    // it. Keeping the result as auto would postpone the work.
    const QString texte = decodeur(*octets);
    if (decodeur.hasError())
        return {};
    Commandes lues;
    for (QStringView piece : QStringView(texte).split(u'\n')) {
        while (!piece.isEmpty() && estBlanc(piece.front()))
            piece = piece.sliced(1);
        while (!piece.isEmpty() && estBlanc(piece.back()))
            piece.chop(1);
        // Blank lines are not counted, so adding one does not shift the index that executer keeps.
        // toString makes a copy because the view points into texte, which ends with this function.
        if (!piece.isEmpty())
            lues.lignes.append(piece.toString());
    }
    return lues;
}

QStringList EssaiSynchro::mots(QStringView ligne)
{
    QStringList mots;
    qsizetype i = 0;
    const qsizetype n = ligne.size();
    // Le verbe puis le premier argument, chacun après un ou plusieurs espaces ; le reste tel quel, après
    // l'espace qui clôt le premier argument.
    while (mots.size() < 2) {
        // Only spaces separate words here. For "retirer MacBook Pro bureau" the two passes give
        // "retirer" and "MacBook", and i stops on the space before "Pro".
        while (i < n && ligne[i] == u' ')
            ++i;
        if (i >= n)
            return mots;
        const qsizetype debut = i;
        while (i < n && ligne[i] != u' ')
            ++i;
        mots.append(ligne.sliced(debut, i - debut).toString());
    }
    // Skips exactly one space, so the remainder keeps its own spacing: "Pro bureau" in the example
    // above. If nothing follows that space, no third word is added, and callers can rely on the
    // count.
    if (i + 1 < n)
        mots.append(ligne.sliced(i + 1).toString());
    return mots;
}

QString EssaiSynchro::masquee(const QString &ligne)
{
    // Cuts the verb at the first space, as mots does for a trimmed line. "code 123456" is echoed
    // as "code (masqué)", while the bare verb "code", which has nothing to hide, is left as it is.
    const qsizetype espace = ligne.indexOf(u' ');
    const QString premier = espace < 0 ? ligne : ligne.first(espace);
    if ((premier == u"adresse" || premier == u"code" || premier == u"lien") && ligne.size() > premier.size())
        return premier + u" (masqué)"_s;
    return ligne;
}

QString EssaiSynchro::description(const std::optional<MoteurSynchro::Issue> &issue)
{
    return decrireIssue(issue);
}

QString EssaiSynchro::horodatage(const QDateTime &date)
{
    return date.toUTC().time().toString(u"HH:mm:ss.zzz"_s);
}

void EssaiSynchro::ecrire(const plateforme::Horloge &horloge, const QString &ligne)
{
    ModeEssai::ecrire(horodatage(horloge.maintenant()) + u' ' + ligne);
}

QString EssaiSynchro::liste(const QStringList &textes)
{
    QStringList elements;
    for (const QString &texte : textes)
        elements.append(echappe(texte));
    return u'[' + elements.join(u", "_s) + u']';
}

// The service name is taken by value because the read suspends; motsDePasse is a reference and
// must outlive the task.
QCoro::Task<bool> EssaiSynchro::jetonAuTrousseau(plateforme::MotsDePasse &motsDePasse, QString service)
{
    try {
        const std::optional<QString> jeton =
            co_await Trousseau::lireSansAttendre(motsDePasse, std::move(service), Trousseau::compteSession.toString());
        co_return jeton.has_value();
    } catch (const Trousseau::Erreur &) {
        // A keychain error counts as an absent token, so a failed read changes the state line
        // instead of ending the check.
        co_return false;
    }
}

// The text must depend only on the state and never on the present moment: executer compares it
// with the previous one to detect a change, and a current time in it would cause a line on every
// turn.
QString EssaiSynchro::etat(const Compte &compte, const Raccourcis &raccourcis, bool jeton)
{
    QString texte = u"compte "_s;
    switch (compte.etape().cas) {
    case Compte::Etape::Cas::codeEnvoye:
        texte += u"code envoyé"_s;
        break;
    case Compte::Etape::Cas::connecte:
        texte += u"connecté"_s;
        break;
    case Compte::Etape::Cas::deconnecte:
        texte += u"déconnecté"_s;
        break;
    }
    // Seule la présence du jeton se dit, jamais sa valeur.
    texte += u" ; jeton au trousseau "_s + (jeton ? u"oui"_s : u"non"_s);
    texte += u" ; synchronise "_s + (raccourcis.synchronise() ? u"oui"_s : u"non"_s);
    QStringList macs;
    for (const AppareilSynchronise &appareil : compte.appareils())
        macs.append(appareil.ceMac ? appareil.nom + u" (ce Mac)"_s : appareil.nom);
    texte += u" ; Macs "_s + liste(macs);
    texte += u" ; ligne « "_s + compte.ligneSynchro().value_or(QString()) + u" »"_s;
    texte += u" ; dernière synchro "_s +
             (compte.derniereSynchro() ? horodatage(*compte.derniereSynchro()) : u"jamais"_s) + u" ("_s +
             decrireIssue(compte.derniereIssue()) + u')';
    texte += u" ; message « "_s + compte.message().value_or(QString()) + u" »"_s;
    QStringList essais;
    for (const RaccourciPerso &raccourci : raccourcis.carnet().raccourcis) {
        // Limits the list to the test words, so the user's other shortcuts do not appear in the
        // report.
        if (raccourci.mot.startsWith(u"essai-"))
            essais.append(raccourci.mot + u" → "_s + raccourci.cible);
    }
    texte += u" ; essais "_s + liste(essais);
    return texte;
}

void EssaiSynchro::executer(const QString &ligne, PortApplication &application, const plateforme::Horloge &horloge)
{
    const QStringList m = mots(ligne);
    const QString verbe = m.value(0);
    const qsizetype nombre = m.size();
    Raccourcis &raccourcis = application.raccourcis();
    Compte &compte = application.compte();
    const auto refuser = [&horloge](const QString &texte) { ecrire(horloge, texte); };
    const auto absent = [&refuser](const QString &nom) { refuser(prefixeRefus + cite(nom) + u" absent"_s); };

    // Le raccourci que nomme le premier argument, mot pour mot.
    std::optional<RaccourciPerso> trouve;
    // The shortcut is copied, not pointed to, because saving or deleting may alter the list it
    // comes from.
    if (nombre >= 2) {
        const QList<RaccourciPerso> &tous = raccourcis.carnet().raccourcis;
        const auto it =
            std::find_if(tous.begin(), tous.end(), [&](const RaccourciPerso &r) { return r.mot == m.at(1); });
        if (it != tous.end())
            trouve = *it;
    }

    // Each branch also checks the number of words, so a known verb with a missing or extra
    // argument ends in the last branch: "modifier essai-a" alone is an unknown command.
    if (verbe == u"ajouter" && nombre == 3) {
        // A fresh identifier makes this a new shortcut even if the word exists; the conflict is
        // left to enregistrer, whose refusal is written. The word fills two fields, so no separate
        // title is needed in the command.
        const RaccourciPerso nouveau{
            QUuid::createUuid(), m.at(1),     m.at(1), RaccourciPerso::Genre::adresse, m.at(2), true,
            std::nullopt,        std::nullopt};
        if (const std::optional<ErreurRaccourci> erreur = raccourcis.enregistrer(nouveau))
            refuser(refusRaccourci(*erreur));
    } else if (verbe == u"modifier" && nombre == 3) {
        if (!trouve)
            return absent(m.at(1));
        // Starts from the existing shortcut to keep its identifier and other fields; only the
        // target changes.
        RaccourciPerso modifie = *trouve;
        modifie.cible = m.at(2);
        if (const std::optional<ErreurRaccourci> erreur = raccourcis.enregistrer(modifie))
            refuser(refusRaccourci(*erreur));
    } else if (verbe == u"supprimer" && nombre == 2) {
        if (!trouve)
            return absent(m.at(1));
        raccourcis.supprimer(trouve->id);
    } else if (verbe == u"barre" && nombre == 1) {
        application.controleur().afficher();
    } else if (verbe == u"fermer-barre" && nombre == 1) {
        application.controleur().masquer();
    } else if (verbe == u"lien" && nombre == 2) {
        // The refusal below does not quote the link, since the echo hides it as well.
        const QUrl lien(m.at(1), QUrl::StrictMode);
        if (!lien.isValid() || lien.isEmpty())
            return refuser(prefixeRefus + u"lien illisible"_s);
        application.ouvrirLiens({lien});
    } else if (verbe == u"adresse" && nombre == 2) {
        // The address has to be stored before the request, which takes no argument; the code
        // branch follows the same order.
        compte.definirAdresseSaisie(m.at(1));
        compte.demanderCode();
    } else if (verbe == u"code" && nombre == 2) {
        compte.definirCodeSaisi(m.at(1));
        compte.seConnecterParCode();
    } else if (verbe == u"deconnecter" && nombre == 1) {
        compte.seDeconnecter();
    } else if (verbe == u"retirer" && (nombre == 2 || nombre == 3)) {
        // Rebuilds a name containing spaces, which mots has split. Since the remainder keeps its
        // leading spaces, adding back the single one that was removed restores the name exactly.
        const QString nom = nombre == 3 ? m.at(1) + u' ' + m.at(2) : m.at(1);
        const QList<AppareilSynchronise> &appareils = compte.appareils();
        // The current machine is skipped, so naming it gives the same "absent" refusal as an
        // unknown name.
        const auto it = std::find_if(appareils.begin(), appareils.end(),
                                     [&](const AppareilSynchronise &a) { return a.nom == nom && !a.ceMac; });
        if (it == appareils.end())
            return absent(nom);
        compte.retirer(*it);
    } else if (verbe == u"reglages" && nombre == 2) {
        const std::optional<OngletReglages> onglet = ongletDepuisBrut(m.at(1));
        if (!onglet)
            return refuser(prefixeRefus + u"onglet inconnu"_s);
        application.afficherReglages(*onglet, true);
    } else {
        refuser(prefixeRefus + u"commande inconnue"_s);
    }
}

void EssaiSynchro::lancer(ProgrammeEssai &programme) const
{
    // La vérification part au premier tour de la boucle : `lancer` rend la main aussitôt.
    QMetaObject::invokeMethod(
        qApp, [essai = *this, suivi = QPointer<ProgrammeEssai>(&programme)] { mener(essai, suivi); },
        Qt::QueuedConnection);
}

QCoro::Task<> EssaiSynchro::executer(ProgrammeEssai &programme) const
{
    plateforme::Systeme &systeme = programme.systeme();
    const plateforme::Horloge &horloge = *systeme.horloge;
    plateforme::Planificateur &planificateur = *systeme.planificateur;
    plateforme::MotsDePasse &motsDePasse = *systeme.motsDePasse;
    // Le compte d'un programme en vérification garde sa session sous un service du trousseau à lui.
    PortApplication &application =
        programme.demarrer({.essai = true, .serviceCle = Trousseau::service(), .dossierRaccourcis = dossierRaccourcis});
    // Tracked through QPointer because commands and waits can let these objects be destroyed while
    // this coroutine is still alive.
    const QPointer<Compte> compte = &application.compte();
    const QPointer<Raccourcis> raccourcis = &application.raccourcis();
    const QPointer<ProgrammeEssai> suivi = &programme;
    compte->reprendre();
    application.afficherReglages(OngletReglages::compte, true);

    // L'échéance court aussi pendant la mise en veille.
    const plateforme::Duree echeance = horloge.depuisDemarrageAvecVeille() + duree;
    // Counts the non-blank lines already played. The file is expected to grow only at its end:
    // with 2 lines played and a third appended, the next turn starts at index 2.
    qsizetype dejaJouees = 0;
    QString dernierEtat;
    while (horloge.depuisDemarrageAvecVeille() < echeance) {
        const Commandes lues = lireCommandes();
        // Checked on every turn because the file's type, owner or permissions may change after the
        // check made at launch. The exception reaches mener, which exits with code 2.
        if (lues.refus) {
            ecrire(horloge, prefixeRefus + u"fichier de commandes refusé : "_s + *lues.refus);
            throw CommandesRefusees();
        }
        for (qsizetype i = dejaJouees; i < lues.lignes.size(); ++i) {
            const QString &ligne = lues.lignes.at(i);
            // Echoed before it is played, so the report names the command ahead of whatever
            // refusal it causes.
            ecrire(horloge, u"commande : "_s + masquee(ligne));
            // Handled here because only the loop can end the task; the static executer would
            // answer that the command is unknown.
            if (ligne == u"quitter")
                co_return;
            executer(ligne, application, horloge);
        }
        // The count never goes down. If the file disappears for one turn and returns with the same
        // 2 lines, max(2, 0) keeps 2 and they are not played again.
        dejaJouees = std::max(dejaJouees, lues.lignes.size());
        if (!compte || !raccourcis)
            co_return;
        // Read again on each turn, so a sign-in or sign-out shows up in the state. Both pointers
        // are tested anew afterwards because this read can suspend.
        const bool jeton = co_await jetonAuTrousseau(motsDePasse, compte->serviceTrousseau());
        if (!compte || !raccourcis)
            co_return;
        const QString texte = etat(*compte, *raccourcis, jeton);
        // dernierEtat starts empty and the state text never is, so the first turn writes a line.
        if (texte != dernierEtat) {
            ecrire(horloge, texte);
            dernierEtat = texte;
        }
        co_await planificateur.attendre(250ms);
        // Must precede the loop condition, which uses the clock of this program's system through a
        // reference.
        if (!suivi)
            co_return;
    }
}

} // namespace corvane
