/*
 * Decides whether an update is installed, held back, shown or dropped, and converts to JSON the
 * records used to judge it later. The decisions work from their arguments, current time included:
 * nothing here reads a clock. Usage flags pass through `attente` or `attenteSurDemande`, and the
 * answer feeds `decision` and `repriseDeFond`. Those that depend on earlier tries take a plain
 * `essaiPermis`, the question `EssaisInstallation::permis` answers. State that changes between
 * calls is kept in two places: the step of `InstallationImmediate`, moved by `recevoir`, and the
 * start time in `RetenueMessage`, moved by `relever`.
 */
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QJsonObject>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// L'origine des dates rangées : le 1er janvier 2001 à minuit UTC.
qint64 origineMs()
{
    static const qint64 origine = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return origine;
}

// Dates are stored as seconds from the 2001 origin, with milliseconds as the fraction: 1500 ms
// after it becomes 1.5. An invalid date throws, since it has no meaningful offset to store.
QJsonValue encoderDate(const QDateTime &date)
{
    if (!date.isValid())
        throw ErreurEncodage("date invalide");
    return static_cast<double>(date.toMSecsSinceEpoch() - origineMs()) / 1000.0;
}

QDateTime decoderDate(const QJsonValue &valeur)
{
    const double secondes = DecodageJSON::reel(valeur);
    // Au-delà de quelques centaines de milliers d'années, la conversion en millisecondes déborderait.
    if (!std::isfinite(secondes) || std::fabs(secondes) > 1e13)
        throw ErreurDecodage(QString(), u"date hors de portée"_s);
    // Rounding rather than truncating recovers the exact millisecond when the stored fraction has
    // no exact binary form. At the limit, 1e13 seconds make 1e16 ms, well within a qint64. The
    // date comes back in UTC, whatever zone it had when encoded.
    return QDateTime::fromMSecsSinceEpoch(origineMs() + std::llround(secondes * 1000.0), QTimeZone::utc());
}

// Reads a text back by comparing it with what `brut` writes for each listed case, so the wording
// is defined in one place. A case left out of the array can be written but not read back. The
// `brut` overloads must be declared before this template, because a qualified name is looked up
// here and not at instantiation.
template <typename E, std::size_t N>
std::optional<E> casDepuisBrut(const std::array<E, N> &cas, QStringView texte)
{
    for (const E valeur : cas) {
        if (InstallationAutomatique::brut(valeur) == texte)
            return valeur;
    }
    return std::nullopt;
}

QByteArray compact(const QJsonValue &valeur)
{
    JSONEncoder encodeur;
    encodeur.indente = false;
    return encodeur.encoder(valeur);
}

} // namespace

namespace ChoixMisesAJour {

QString brut(ChoixMiseAJour choix)
{
    switch (choix) {
    case ChoixMiseAJour::automatique:
        return u"automatique"_s;
    case ChoixMiseAJour::demander:
        return u"demander"_s;
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets the
    // compiler warn when a new case is not handled.
    return QString();
}

std::optional<ChoixMiseAJour> depuisBrut(QStringView texte)
{
    for (const ChoixMiseAJour choix : tous) {
        if (brut(choix) == texte)
            return choix;
    }
    return std::nullopt;
}

// Nothing stored and a text that is not recognised both give an empty choice, which `questionDue`
// treats as a question still to be asked.
std::optional<ChoixMiseAJour> depuisValeurEnregistree(const std::optional<QString> &valeur)
{
    if (!valeur)
        return std::nullopt;
    return depuisBrut(*valeur);
}

// Automatic downloading wins over the stored choice, even over `demander`; when it is off, the
// stored choice passes through unchanged, empty included.
std::optional<ChoixMiseAJour> auDemarrage(std::optional<ChoixMiseAJour> enregistre, bool telechargementAutomatique)
{
    if (telechargementAutomatique)
        return ChoixMiseAJour::automatique;
    return enregistre;
}

} // namespace ChoixMisesAJour

namespace InstallationAutomatique {

QString brut(Attente attente)
{
    switch (attente) {
    case Attente::barreOuverte:
        return u"barre ouverte"_s;
    case Attente::fenetreOuverte:
        return u"fenêtre ouverte"_s;
    case Attente::actionEnCours:
        return u"action en cours"_s;
    case Attente::collageEnCours:
        return u"texte rapide en cours"_s;
    case Attente::conversationEnCours:
        return u"réponse de l'assistant en attente"_s;
    case Attente::saisieEnCours:
        return u"fiche ouverte"_s;
    case Attente::texteRapideModifie:
        return u"texte rapide modifié, pas enregistré"_s;
    case Attente::editionEnCours:
        return u"texte en cours de saisie"_s;
    case Attente::interactionRecente:
        return u"Pimlet utilisée à l'instant"_s;
    case Attente::frappeRecente:
        return u"frappe en cours"_s;
    }
    return QString();
}

std::optional<Attente> attenteDepuisBrut(QStringView texte)
{
    return casDepuisBrut(toutesLesAttentes, texte);
}

QString brut(ReportQuestion report)
{
    switch (report) {
    case ReportQuestion::boutonEnfonce:
        return u"bouton de souris enfoncé"_s;
    case ReportQuestion::pointeurSurLaPlace:
        return u"pointeur là où elle s'afficherait"_s;
    case ReportQuestion::pleinEcran:
        return u"appli de devant en plein écran"_s;
    }
    return QString();
}

std::optional<ReportQuestion> reportDepuisBrut(QStringView texte)
{
    return casDepuisBrut(tousLesReports, texte);
}

namespace {

// Les drapeaux qui retiennent, dans l'ordre où ils comptent ; une installation demandée passe outre la fenêtre.
std::optional<Attente> premierDrapeau(const Utilisation &u, bool compterFenetre)
{
    // The order sets which reason is reported when several flags are up: with both the bar open
    // and an edit in progress, the answer is `barreOuverte`. Moving a row changes the reason
    // given, not whether the installation waits.
    const std::pair<bool, Attente> drapeaux[] = {
        {u.barreOuverte, Attente::barreOuverte},
        {compterFenetre && u.fenetreOuverte, Attente::fenetreOuverte},
        {u.actionEnCours, Attente::actionEnCours},
        {u.collageEnCours, Attente::collageEnCours},
        {u.conversationEnCours, Attente::conversationEnCours},
        {u.saisieEnCours, Attente::saisieEnCours},
        {u.texteRapideModifie, Attente::texteRapideModifie},
        {u.editionEnCours, Attente::editionEnCours},
    };
    for (const auto &[leve, raison] : drapeaux) {
        if (leve)
            return raison;
    }
    return std::nullopt;
}

} // namespace

// The strict test, for installations nobody asked for: the flags first, window included, then the
// two quiet periods. A raised flag therefore hides a recent interaction or keystroke.
std::optional<Attente> attente(const Utilisation &utilisation)
{
    if (const auto raison = premierDrapeau(utilisation, true))
        return raison;
    // Écrit en négation : un temps inconnu (NaN) retient plutôt que de laisser passer.
    if (!(utilisation.depuisInteraction >= delaiSansInteraction))
        return Attente::interactionRecente;
    // The time since the last keystroke counts only while quick texts are being listened for.
    // Without that condition, an unknown value would hold the installation back through the
    // negated comparison.
    if (utilisation.ecouteTextesRapides && !(utilisation.depuisFrappe >= delaiSansFrappe))
        return Attente::frappeRecente;
    return std::nullopt;
}

// An explicit request skips the open window and both quiet periods, since making the request is
// itself a recent interaction. Work in progress still holds it back.
std::optional<Attente> attenteSurDemande(const Utilisation &utilisation)
{
    return premierDrapeau(utilisation, false);
}

// The tests go from most to least useful: a version that is ready is installed even if a check is
// also possible, and the background session matters only when neither applies.
Recherche recherche(bool versionPrete, bool verificationPossible, bool sessionDeFond)
{
    if (versionPrete)
        return Recherche::installer;
    if (verificationPossible)
        return Recherche::verifier;
    if (sessionDeFond)
        return Recherche::apresLaSession;
    return Recherche::dejaEnCours;
}

Decision decision(bool versionPrete, bool installationDemandee, std::optional<ChoixMiseAJour> choix,
                  const Utilisation &utilisation, bool rechercheEnAttente, bool essaiPermis)
{
    if (!versionPrete)
        return Decision::rien();
    // An explicit request comes before the stored choice and ignores `essaiPermis`, so earlier
    // failed tries do not block it.
    if (installationDemandee) {
        const auto raison = attenteSurDemande(utilisation);
        return raison ? Decision::attendre(*raison) : Decision::installer();
    }
    if (choix == ChoixMiseAJour::automatique) {
        // When no try is allowed, the automatic choice ends here, even if a search is waiting: the
        // ready version is not shown through this path.
        if (!essaiPermis)
            return Decision::rien();
        const auto raison = attente(utilisation);
        return raison ? Decision::attendre(*raison) : Decision::installer();
    }
    // Here the choice is `demander` or still empty. The version is shown because a search is
    // waiting for its answer, together with the reason, if there is one, that would delay
    // installing it.
    if (rechercheEnAttente)
        return Decision::montrerVersionPrete(attenteSurDemande(utilisation));
    return Decision::rien();
}

double intervalleRelecture(bool attenteAutomatiqueSeule)
{
    return attenteAutomatiqueSeule ? intervalleAttenteAutomatique : intervalleSurveillance;
}

bool questionDue(std::optional<ChoixMiseAJour> choix, bool accueilVu)
{
    return !choix && accueilVu;
}

// One reason is returned even when several apply, in this order: mouse button, pointer, full
// screen.
std::optional<ReportQuestion> reportQuestion(bool boutonsEnfonces, bool pointeurSurLaPlace, bool pleinEcran)
{
    if (boutonsEnfonces)
        return ReportQuestion::boutonEnfonce;
    if (pointeurSurLaPlace)
        return ReportQuestion::pointeurSurLaPlace;
    if (pleinEcran)
        return ReportQuestion::pleinEcran;
    return std::nullopt;
}

namespace {

// Le plus petit rectangle de points entiers qui contient celui-ci.
QRectF entier(const QRectF &rectangle)
{
    // Normalising first makes width and height non-negative, so that flooring left and top and
    // ceiling right and bottom widens the rectangle. A window from 0.2 to 1439.8 becomes 0 to 1440
    // and can then match a screen 1440 points wide.
    const QRectF r = rectangle.normalized();
    const double gauche = std::floor(r.left());
    const double haut = std::floor(r.top());
    return QRectF(gauche, haut, std::ceil(r.right()) - gauche, std::ceil(r.bottom()) - haut);
}

} // namespace

// A window counts when its rounded rectangle equals that of one screen, position included. One
// that is larger than the screen or spread over two does not count, and an empty list gives false.
bool pleinEcran(const QList<QRectF> &fenetres, const QList<QRectF> &ecrans)
{
    for (const QRectF &fenetre : fenetres) {
        const QRectF f = entier(fenetre);
        for (const QRectF &ecran : ecrans) {
            if (f == entier(ecran))
                return true;
        }
    }
    return false;
}

VersionMontree versionMontree(std::optional<ChoixMiseAJour> choix, bool infoSeulement,
                              std::optional<InstallationImmediate::Origine> origine, bool essaiPermis)
{
    // Without the automatic choice, or when the version is only informative, the panel is shown
    // whatever the origin and the earlier tries.
    if (choix != ChoixMiseAJour::automatique || infoSeulement)
        return VersionMontree::panneau;
    // No immediate installation is under way, so a permitted try is put off to a quiet moment
    // instead of starting now.
    if (!origine)
        return essaiPermis ? VersionMontree::reprendreAuRepos : VersionMontree::ecarter;
    // A request installs without looking at `essaiPermis`, as in `decision`; the other origins
    // below need it.
    if (*origine == InstallationImmediate::Origine::demande)
        return VersionMontree::installer;
    return essaiPermis ? VersionMontree::installer : VersionMontree::ecarter;
}

// Resuming uses the strict `attente`, so an open window or a recent interaction postpones it. A
// changed choice or a refused try abandons it, and this is tested first so that it doesn't wait
// for nothing.
Reprise repriseDeFond(std::optional<ChoixMiseAJour> choix, const Utilisation &utilisation, bool essaiPermis)
{
    if (choix != ChoixMiseAJour::automatique || !essaiPermis)
        return Reprise::abandonner;
    return attente(utilisation) ? Reprise::attendre : Reprise::reprendre;
}

std::optional<Issue> issue(const std::optional<Relance> &relance, const QString &versionActuelle,
                           const QString &compilationActuelle, const QDateTime &maintenant)
{
    if (!relance || !relance->instant.isValid() || !maintenant.isValid())
        return std::nullopt;
    // A negative delay means the clock went back since the restart was noted, and too long a delay
    // means this start can't be tied to it; both give no outcome. A delay equal to the limit is
    // still accepted.
    const qint64 ecoule = relance->instant.msecsTo(maintenant);
    if (ecoule < 0 || ecoule > static_cast<qint64>(dureeMaxRelance * 1000))
        return std::nullopt;
    // Both version and build must be unchanged to conclude that nothing was installed. Going from
    // version 2.0 build 10 to 2.0 build 11 counts as installed, although the displayed version is
    // the same.
    if (relance->versionAvant == versionActuelle && relance->compilationAvant == compilationActuelle)
        return Issue::nonInstallee();
    return Issue::installee(versionActuelle);
}

QJsonValue ReglagesOuverts::versJSON() const
{
    return QJsonObject{{u"onglet"_s, onglet}, {u"auClavier"_s, auClavier}};
}

ReglagesOuverts ReglagesOuverts::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    return {DecodageJSON::requis(objet, u"onglet", DecodageJSON::texte),
            DecodageJSON::requis(objet, u"auClavier", DecodageJSON::booleen)};
}

QJsonValue Relance::versJSON() const
{
    QJsonObject objet{{u"versionAvant"_s, versionAvant},
                      {u"compilationAvant"_s, compilationAvant},
                      {u"instant"_s, encoderDate(instant)}};
    // The two optional fields are left out when empty rather than written as null, and
    // `depuisJSON` reads them with `optionnel`. The key names must stay the same in both methods,
    // or records already written can't be read back.
    if (reglages)
        objet.insert(u"reglages"_s, reglages->versJSON());
    if (automatique)
        objet.insert(u"automatique"_s, *automatique);
    return objet;
}

Relance Relance::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    Relance relance;
    relance.versionAvant = DecodageJSON::requis(objet, u"versionAvant", DecodageJSON::texte);
    relance.compilationAvant = DecodageJSON::requis(objet, u"compilationAvant", DecodageJSON::texte);
    relance.instant = DecodageJSON::requis(objet, u"instant", decoderDate);
    relance.reglages = DecodageJSON::optionnel(objet, u"reglages", ReglagesOuverts::depuisJSON);
    relance.automatique = DecodageJSON::optionnel(objet, u"automatique", DecodageJSON::booleen);
    return relance;
}

QByteArray Relance::encoder() const
{
    return compact(versJSON());
}

Relance Relance::decoder(const QByteArray &octets)
{
    return depuisJSON(DecodageJSON::lire(octets));
}

} // namespace InstallationAutomatique

QJsonValue EssaisInstallation::versJSON() const
{
    return QJsonObject{{u"compilation"_s, compilation}, {u"nombre"_s, nombre}, {u"dernier"_s, encoderDate(dernier)}};
}

EssaisInstallation EssaisInstallation::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    return {DecodageJSON::requis(objet, u"compilation", DecodageJSON::texte),
            DecodageJSON::requis(objet, u"nombre", DecodageJSON::entier),
            DecodageJSON::requis(objet, u"dernier", decoderDate)};
}

QByteArray EssaisInstallation::encoder() const
{
    return compact(versJSON());
}

EssaisInstallation EssaisInstallation::decoder(const QByteArray &octets)
{
    return depuisJSON(DecodageJSON::lire(octets));
}

// Decides whether a build may be tried again. The record covers a single build, so having none, or
// one for another build, allows the try.
bool EssaisInstallation::permis(const std::optional<EssaisInstallation> &essais, const QString &compilation,
                                const std::optional<QString> &essaiEnCours, const QDateTime &maintenant)
{
    if (!essais || essais->compilation != compilation)
        return true;
    // Compté quand il a commencé.
    if (essaiEnCours == compilation)
        return true;
    // The tries must be below the maximum and the last one old enough. An invalid last date
    // refuses, and so does one in the future, because the elapsed time is then negative.
    return essais->nombre < essaisMax && essais->dernier.isValid() &&
           essais->dernier.msecsTo(maintenant) >= static_cast<qint64>(delaiEntreEssais * 1000);
}

// Returns the record with this try counted, to be noted when the try starts, since `permis` lets
// the try under way continue. A different build replaces the record and starts again at 1.
EssaisInstallation EssaisInstallation::noter(const std::optional<EssaisInstallation> &essais,
                                             const QString &compilation, const QDateTime &maintenant)
{
    qint64 nombre = 1;
    // The count is kept in range whatever was read back: a stored -3 is raised to 0 and becomes 1,
    // and the largest qint64 stays as it is instead of overflowing.
    if (essais && essais->compilation == compilation)
        nombre = essais->nombre < std::numeric_limits<qint64>::max() ? std::max<qint64>(essais->nombre, 0) + 1
                                                                     : essais->nombre;
    return {compilation, nombre, maintenant};
}

// If the running build is the one that was being tried, the installation succeeded and its tries
// are forgotten. Otherwise the record is kept, so the count carries over from one start to the
// next.
std::optional<EssaisInstallation> EssaisInstallation::auDemarrage(const std::optional<EssaisInstallation> &essais,
                                                                  const QString &compilationActuelle)
{
    if (essais && essais->compilation == compilationActuelle)
        return std::nullopt;
    return essais;
}

bool EssaisInstallation::abandonnee(const std::optional<EssaisInstallation> &essais,
                                    const std::optional<QString> &compilationVisee,
                                    const std::optional<QString> &essaiEnCours)
{
    // This is the complement of the limit in `permis`: reaching `essaisMax` makes the build a
    // candidate for being given up.
    if (!essais || essais->nombre < essaisMax)
        return false;
    // The last permitted try is counted when it starts, so the maximum can be reached while it is
    // still running; it is not given up until it ends.
    if (essaiEnCours == essais->compilation)
        return false;
    // With no target build known, the record alone decides; with one, the tries must concern that
    // same build.
    if (!compilationVisee)
        return true;
    return *compilationVisee == essais->compilation;
}

InstallationImmediate::InstallationImmediate(Origine origine, QDateTime debut)
    : origine(origine)
    , debut(std::move(debut))
{}

std::optional<InstallationImmediate> InstallationImmediate::auLancement(std::optional<ChoixMiseAJour> choix,
                                                                        const QDateTime &maintenant)
{
    if (choix != ChoixMiseAJour::automatique)
        return std::nullopt;
    return InstallationImmediate(Origine::lancement, maintenant);
}

// Moves from `verification` to `installation` to `terminee`, never backwards, and returns the
// effect the caller must carry out. Once `terminee` is reached, events have no further effect.
// Events must be passed in the order they happen, because the same event gives different effects
// depending on the step.
InstallationImmediate::Effet InstallationImmediate::recevoir(const Evenement &evenement)
{
    using Genre = Evenement::Genre;
    switch (etape) {
    case Etape::terminee:
        return Effet::aucun;
    case Etape::verification:
        switch (evenement.genre) {
        case Genre::versionTrouvee:
            etape = Etape::installation;
            return Effet::montrerMessage;
        // A version can be ready without having been announced as found; installation then starts
        // directly, and `montrerMessage` is not returned.
        case Genre::versionPrete:
            etape = Etape::installation;
            return Effet::installer;
        case Genre::telechargee:
            return Effet::aucun;
        // The message is first requested on leaving this step, so a failure here has none to
        // remove, unlike a failure during installation.
        case Genre::aucuneVersion:
        case Genre::echec:
            etape = Etape::terminee;
            return Effet::aucun;
        case Genre::relecture:
            // Seul le lancement abandonne : le programme ne doit pas attendre un réseau lent pour démarrer.
            if (origine != Origine::lancement || !evenement.instant.isValid() ||
                debut.msecsTo(evenement.instant) < static_cast<qint64>(delaiVerification * 1000))
                return Effet::aucun;
            // Ending here makes a late answer harmless: a version found after the launch gave up
            // no longer triggers a message or an installation. Once a version has been found, this
            // time limit no longer applies.
            etape = Etape::terminee;
            return Effet::abandonner;
        }
        break;
    case Etape::installation:
        switch (evenement.genre) {
        case Genre::versionPrete:
            return Effet::installer;
        case Genre::telechargee:
            // Only tries nobody asked for are noted, which matches `decision` and
            // `versionMontree`, where a request is not subject to `essaiPermis`.
            return origine == Origine::demande ? Effet::aucun : Effet::noterEssai;
        case Genre::echec:
            etape = Etape::terminee;
            return Effet::retirerMessage;
        case Genre::versionTrouvee:
        case Genre::aucuneVersion:
        case Genre::relecture:
            return Effet::aucun;
        }
        break;
    }
    return Effet::aucun;
}

QString InstallationAutomatique::brut(InstallationImmediate::Origine origine)
{
    switch (origine) {
    case InstallationImmediate::Origine::lancement:
        return u"lancement"_s;
    case InstallationImmediate::Origine::demande:
        return u"demande"_s;
    case InstallationImmediate::Origine::fond:
        return u"fond"_s;
    }
    return QString();
}

std::optional<InstallationImmediate::Origine> InstallationAutomatique::origineDepuisBrut(QStringView texte)
{
    using O = InstallationImmediate::Origine;
    // This list is written by hand: an origin added to the enumeration must be added here too, or
    // the text `brut` gives for it won't be recognised.
    return casDepuisBrut(std::array<O, 3>{O::lancement, O::demande, O::fond}, texte);
}

// The same start and duration as in `relever`, so a check made at this time with a reason still
// present gets `retirer`. It is empty while nothing is holding.
std::optional<QDateTime> RetenueMessage::echeance() const
{
    if (!depuis)
        return std::nullopt;
    return depuis->addMSecs(static_cast<qint64>(dureeMax * 1000));
}

RetenueMessage::Effet RetenueMessage::relever(std::optional<InstallationAutomatique::Attente> raison,
                                              const QDateTime &maintenant)
{
    if (!raison) {
        depuis.reset();
        return Effet::afficher(std::nullopt);
    }
    // The clock starts at the first reason and is not restarted when the reason changes: an open
    // bar at 0 s followed by an edit at 5 s still counts from 0 s. Only a check without any reason
    // resets it.
    if (!depuis)
        depuis = maintenant;
    // The start time is kept after `retirer`, so later checks give the same answer until the
    // reason goes away.
    if (depuis->msecsTo(maintenant) >= static_cast<qint64>(dureeMax * 1000))
        return Effet::retirer();
    return Effet::afficher(raison);
}

namespace DureeInstallation {

quint64 octetsRestants(quint64 attendus, quint64 recus)
{
    // The values are unsigned, so the comparison must come first: 120 bytes received for 100
    // expected would otherwise wrap to a huge remainder instead of 0.
    return recus >= attendus ? 0 : attendus - recus;
}

double estimee(quint64 octetsRestants, std::optional<double> debit)
{
    // An absent, zero, negative, infinite or NaN rate falls back to the default, which keeps the
    // division meaningful. The preparation time is added in every case, so the estimate does not
    // drop to zero when the download is complete.
    const double d = debit && *debit > 0 && std::isfinite(*debit) ? *debit : debitParDefaut;
    return static_cast<double>(octetsRestants) / d + preparation;
}

namespace {

// Arrondi à l'entier le plus proche, moitiés loin de zéro, borné aux entiers représentables.
int arrondiBorne(double x)
{
    // The test comes before the cast because converting an out-of-range double to int is
    // undefined. Being negated, it also sends NaN to the maximum. There is no lower bound:
    // `arrondi` passes no negative value.
    if (!(x < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::round(x));
}

} // namespace

Arrondi arrondi(double secondes)
{
    // Une durée inconnue ou négative s'annonce au plus court.
    if (std::isnan(secondes))
        return Arrondi::secondes(10);
    // Seconds go to the nearest ten, never below 10: 14 gives 10, 15 gives 20, and 3 or -4 gives
    // 10.
    if (secondes < seuilMinutes)
        return Arrondi::secondes(std::max(arrondiBorne(std::max(secondes, 0.0) / 10) * 10, 10));
    // Beyond the threshold the nearest minute is used: 150 s is 2.5, rounded to 3. An infinite
    // duration ends at the largest int.
    return Arrondi::minutes(std::max(arrondiBorne(secondes / 60), 1));
}

std::optional<double> debit(quint64 recu, double depuis)
{
    // No rate is given without a positive time and at least one byte; the negated test also
    // catches NaN. `estimee` then uses its default rate.
    if (!(depuis > 0) || recu == 0)
        return std::nullopt;
    return static_cast<double>(recu) / depuis;
}

} // namespace DureeInstallation

} // namespace corvane
