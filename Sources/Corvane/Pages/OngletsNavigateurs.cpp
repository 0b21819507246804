/*
 * Reads the open tabs of the known browsers by running one AppleScript per browser and turning
 * each reply into pages. A static table drives everything: it supplies the script text, the
 * display name and the reading order. A read goes through the requested browsers one at a time and
 * sorts each outcome into read, refused or logged failure, so one failing browser does not stop
 * the next. Both coroutines can outlive the object while suspended, so they check a guarded
 * pointer after each wait before touching members again.
 */
#include "Corvane/Pages/OngletsNavigateurs.h"

#include "CorvaneCore/Fenetres/FenetreOnglets.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <QPointer>
#include <QtConcurrent>

#include <exception>

namespace corvane {

using namespace Qt::StringLiterals;
using plateforme::DescripteurAE;

namespace {

// One known browser. The entree expression is pasted into the script's loop, so it must use the
// loop variable laFenetre. Its shape is a contract with decoder: addresses second to last, titles
// last, and a mode in front for Chrome only.
struct Ligne
{
    QStringView identifiant;
    QStringView nom;
    QStringView nomScript;
    // Ce que le script retient de chaque fenêtre.
    QStringView entree;
};

// Dans l'ordre où les navigateurs sont lus.
constexpr Ligne table[] = {
    {OngletsNavigateurs::chrome, u"Google Chrome", u"onglets-chrome",
     u"{mode of laFenetre, URL of every tab of laFenetre, title of every tab of laFenetre}"},
    {OngletsNavigateurs::safari, u"Safari", u"onglets-safari",
     u"{URL of every tab of laFenetre, name of every tab of laFenetre}"},
};

// Returns a pointer into the static table, which stays valid for the whole run, or null for an
// unknown identifier.
const Ligne *ligne(QStringView identifiant)
{
    for (const Ligne &l : table)
        if (l.identifiant == identifiant)
            return &l;
    return nullptr;
}

// The pointer must not be null, since rethrowing a null exception_ptr is undefined; lire calls
// this only after checking it.
QString description(const std::exception_ptr &erreur)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"erreur inconnue"_s;
    }
}

} // namespace

QStringList OngletsNavigateurs::Lecture::nomsRefuses() const
{
    QStringList noms;
    noms.reserve(refuses.size());
    for (const QString &identifiant : refuses)
        noms.append(nomAffiche(identifiant));
    return noms;
}

QString OngletsNavigateurs::nomAffiche(const QString &identifiant)
{
    const Ligne *l = ligne(identifiant);
    return l ? l->nom.toString() : identifiant;
}

QString OngletsNavigateurs::sourceScript(QStringView identifiant)
{
    const Ligne *l = ligne(identifiant);
    // An unknown identifier stops here, so the text inserted into the script comes from the table
    // and not from the caller.
    if (!l)
        return {};
    // Chaque événement envoyé au navigateur attend au plus 5 secondes ; une fenêtre qui n'existe
    // plus au moment de la lire (-1728) est sautée, toute autre erreur arrête le script.
    const QStringList lignes{
        u"on onglets()"_s,
        u"    set lesFenetres to {}"_s,
        u"    with timeout of 5 seconds"_s,
        u"        tell application id \""_s + l->identifiant.toString() + u'"',
        u"            repeat with laFenetre in (every window)"_s,
        u"                try"_s,
        u"                    set end of lesFenetres to "_s + l->entree.toString(),
        u"                on error number numero"_s,
        u"                    if numero is not -1728 then error number numero"_s,
        u"                end try"_s,
        u"            end repeat"_s,
        u"        end tell"_s,
        u"    end timeout"_s,
        u"    return lesFenetres"_s,
        u"end onglets"_s,
    };
    return lignes.join(u'\n');
}

OngletsNavigateurs::OngletsNavigateurs(plateforme::Automatisation &hote, QObject *parent)
    : QObject(parent)
    , hote_(hote)
{
    // Creates one script object per table row, in table order, which becomes the order of the
    // pages in a read. Nothing is compiled yet: that waits for the first call.
    for (const Ligne &l : table) {
        const QString identifiant = l.identifiant.toString();
        navigateurs_.push_back(
            {identifiant, std::make_unique<ScriptApple>(hote_, l.nomScript.toString(), sourceScript(identifiant))});
    }
}

OngletsNavigateurs::~OngletsNavigateurs() = default;

QCoro::Task<OngletsNavigateurs::Lecture> OngletsNavigateurs::lire(QSet<QString> ouverts)
{
    const QPointer<OngletsNavigateurs> garde(this);
    // The running applications are listed once, before the first wait. A browser started or closed
    // during the read does not change this list.
    const QStringList enCours = hote_.applicationsOuvertes();
    const QSet<QString> tournent(enCours.cbegin(), enCours.cend());

    Lecture lecture;
    // This only informs the caller; it does not cut the read short.
    lecture.sansLecteur = !hote_.pilotable();
    for (std::size_t i = 0; i < navigateurs_.size(); ++i) {
        const QString identifiant = navigateurs_[i].identifiant;
        if (!ouverts.contains(identifiant))
            continue;
        // Rien d'ouvert, rien de manqué.
        if (!tournent.contains(identifiant)) {
            // Counted as read with no pages, so the caller can tell a closed browser from one
            // whose tabs could not be obtained.
            lecture.lus.insert(identifiant);
            continue;
        }
        // L'appel est nommé : g++ 12 détruit deux fois les temporaires d'un co_await qui lève.
        QCoro::Task<QList<PageSetup>> appel = navigateurs_[i].script->appeler<QList<PageSetup>>(
            u"onglets"_s, [identifiant](const DescripteurAE &reponse) { return decoder(reponse, identifiant); });
        // The error is kept here and logged after the handlers, so both kinds of failure share one
        // log line. A refusal leaves it null: it is reported through refuses and is not logged as
        // an error.
        std::exception_ptr erreur;
        try {
            const QList<PageSetup> pages = co_await appel;
            lecture.pages.append(pages);
            lecture.lus.insert(identifiant);
        } catch (const ScriptApple::Echec &echec) {
            if (ScriptApple::codesAutorisation.contains(echec.code))
                lecture.refuses.append(identifiant);
            else
                erreur = std::current_exception();
        } catch (...) {
            erreur = std::current_exception();
        }
        // This uses only locals and free functions, so it is valid even if the object was
        // destroyed during the call. The check on garde must come before the loop reads
        // navigateurs_ again.
        if (erreur)
            qCCritical(Journal::fenetres(), "onglets de %s non lus : %s", qUtf8Printable(identifiant),
                       qUtf8Printable(description(erreur)));
        // Détruit pendant l'appel : ses moteurs sont partis avec lui.
        if (!garde)
            co_return lecture;
    }
    co_return lecture;
}

QCoro::Task<> OngletsNavigateurs::demanderAutorisation()
{
    const QPointer<OngletsNavigateurs> garde(this);
    const QStringList enCours = hote_.applicationsOuvertes();
    // The identifiers are copied out before the first wait, so the loop below does not iterate
    // over a member that could vanish while it is suspended.
    QStringList aDemander;
    for (const Navigateur &navigateur : navigateurs_)
        if (enCours.contains(navigateur.identifiant))
            aDemander.append(navigateur.identifiant);

    // The worker receives the host and not this, because the object may be destroyed while the
    // system's question is still open. The host itself must last until the worker returns.
    plateforme::Automatisation *hote = &hote_;
    for (const QString &identifiant : aDemander) {
        // La question du système peut attendre la réponse de l'utilisateur : hors du fil principal.
        const QFuture<int> demande =
            QtConcurrent::run([hote, identifiant] { return hote->autorisationAutomatiser(identifiant); });
        const int statut = co_await demande;
        qCInfo(Journal::fenetres(), "automatisation de %s : %d", qUtf8Printable(identifiant), statut);
        if (!garde)
            co_return;
    }
}

// Turns a script reply into pages. A reply that is not a list gives nullopt, while an empty list
// is a valid reply with no windows.
std::optional<QList<PageSetup>> OngletsNavigateurs::decoder(const DescripteurAE &reponse, const QString &navigateur)
{
    const std::optional<QList<DescripteurAE>> entrees = ScriptApple::elements(reponse);
    if (!entrees)
        return std::nullopt;
    const bool modeLu = navigateur == chrome;
    // Chrome entries have three parts and the others two. Counting from the end finds the same
    // fields in both: addresses are at index 1 for Chrome and 0 for Safari, titles at 2 and 1.
    const qsizetype taille = modeLu ? 3 : 2;

    const auto textes = [](const QList<DescripteurAE> &elements) {
        QStringList textes;
        textes.reserve(elements.size());
        // An element without text becomes an empty string instead of being dropped, so the
        // following ones keep their positions and addresses still line up with titles.
        for (const DescripteurAE &element : elements)
            textes.append(element.valeurTexte().value_or(QString()));
        return textes;
    };

    QList<FenetreOnglets> fenetres;
    for (const DescripteurAE &entree : *entrees) {
        // Une fenêtre d'une autre forme est sautée sans bruit.
        const std::optional<QList<DescripteurAE>> parties = ScriptApple::elements(entree);
        if (!parties || parties->size() != taille)
            continue;
        const std::optional<QList<DescripteurAE>> adresses = ScriptApple::elements(parties->at(taille - 2));
        const std::optional<QList<DescripteurAE>> titres = ScriptApple::elements(parties->at(taille - 1));
        if (!adresses || !titres)
            continue;
        FenetreOnglets fenetre;
        if (modeLu)
            fenetre.mode = parties->first().valeurTexte();
        fenetre.adresses = textes(*adresses);
        fenetre.titres = textes(*titres);
        fenetres.append(std::move(fenetre));
    }
    return PageSetup::depuisOnglets(navigateur, fenetres, modeLu);
}

} // namespace corvane
