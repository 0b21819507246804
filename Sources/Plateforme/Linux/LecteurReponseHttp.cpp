/*
 * Parses one HTTP/1 response incrementally, from pieces cut at arbitrary places. lire() runs a
 * state machine on phase_: head lines are gathered in ligne_, then finDeTete() decides how the
 * body ends (no body, announced length, chunks or connection close), and body bytes are appended
 * to the caller's buffer as they come. Once etat_ has left enCours, nothing here sets it back. The
 * caller must signal the end of the connection through fermer(), which is what completes a body
 * that has neither length nor chunks.
 */
#include "Plateforme/Linux/LecteurReponseHttp.h"

#include <algorithm>

namespace plateforme {

namespace {

bool estChiffre(char c)
{
    return c >= '0' && c <= '9';
}

bool estHexa(char c)
{
    return estChiffre(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters HTTP allows in a field name. A space is not among them, so "Host : x" is refused.
bool estJeton(QByteArrayView texte)
{
    constexpr QByteArrayView autorises = "!#$%&'*+-.^_`|~";
    return !texte.isEmpty() && std::all_of(texte.begin(), texte.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || estChiffre(c) || autorises.contains(c);
    });
}

// Une longueur annoncée : des chiffres seuls, sans signe ni espace, assez peu pour tenir dans un qint64.
std::optional<qint64> longueurDecimale(QByteArrayView texte)
{
    if (texte.isEmpty() || texte.size() > 18 || !std::all_of(texte.begin(), texte.end(), estChiffre))
        return std::nullopt;
    // Eighteen digits reach at most 10^18 - 1, below the qint64 maximum of about 9.22 * 10^18, so
    // the loop cannot overflow.
    qint64 valeur = 0;
    for (const char c : texte)
        valeur = valeur * 10 + (c - '0');
    return valeur;
}

} // namespace

LecteurReponseHttp::LecteurReponseHttp(bool sansCorps)
    : sansCorps_(sansCorps)
{}

// Appends to corps without clearing it. Bytes that follow the end of the response are left unread.
LecteurReponseHttp::Etat LecteurReponseHttp::lire(QByteArrayView octets, QByteArray &corps)
{
    qsizetype lus = 0;
    while (lus < octets.size() && etat_ == Etat::enCours) {
        const QByteArrayView reste = octets.sliced(lus);
        switch (phase_) {
        case Phase::longueur:
        case Phase::donneesMorceau: {
            // With 10 bytes remaining and 4 received, 4 are taken and 6 stay due for the next
            // call; with 15 received, 10 are taken and the loop goes on with the other 5.
            const qsizetype pris = qsizetype(std::min<qint64>(restant_, reste.size()));
            corps.append(reste.first(pris));
            restant_ -= pris;
            lus += pris;
            if (restant_ > 0)
                break;
            if (phase_ == Phase::longueur) {
                phase_ = Phase::fini;
                etat_ = Etat::finie;
            } else {
                phase_ = Phase::finMorceau;
            }
            break;
        }
        case Phase::jusquALaFermeture:
            corps.append(reste);
            lus = octets.size();
            break;
        case Phase::fini:
            return etat_;
        case Phase::statut:
        case Phase::entetes:
        case Phase::tailleMorceau:
        case Phase::finMorceau:
        case Phase::suiteFinale: {
            bool complete = false;
            // An incomplete line stays in ligne_ and is continued by the next call.
            lus += prendreLigne(reste, complete);
            if (etat_ != Etat::enCours || !complete)
                break;
            // Emptying ligne_ here lets the next line start afresh, while the handlers read from
            // this local copy.
            const QByteArray ligne = std::exchange(ligne_, {});
            bool valide = true;
            switch (phase_) {
            case Phase::statut:
                valide = lireLigneStatut(ligne);
                break;
            case Phase::entetes:
                valide = ligne.isEmpty() ? finDeTete() : lireLigneEntete(ligne);
                break;
            case Phase::tailleMorceau:
                valide = lireTailleMorceau(ligne);
                break;
            case Phase::finMorceau:
                // Les données d'un morceau sont suivies d'une fin de ligne, et de rien d'autre.
                valide = ligne.isEmpty();
                phase_ = Phase::tailleMorceau;
                break;
            default:
                // Les champs qui suivent le dernier morceau sont ignorés ; une ligne vide clôt la réponse.
                if (ligne.isEmpty()) {
                    phase_ = Phase::fini;
                    etat_ = Etat::finie;
                }
                break;
            }
            if (!valide)
                return invalider();
            break;
        }
        }
    }
    return etat_;
}

// Closing is a normal end only for a body delimited by it. In the head, inside an announced length
// or between chunks, it means the response was cut short.
LecteurReponseHttp::Etat LecteurReponseHttp::fermer()
{
    if (etat_ != Etat::enCours)
        return etat_;
    if (phase_ == Phase::jusquALaFermeture) {
        phase_ = Phase::fini;
        etat_ = Etat::finie;
    } else {
        etat_ = Etat::coupee;
    }
    return etat_;
}

// Moves bytes up to and including the next line feed into ligne_, without the line feed itself,
// and returns how many were consumed.
qsizetype LecteurReponseHttp::prendreLigne(QByteArrayView octets, bool &complete)
{
    const qsizetype saut = octets.indexOf('\n');
    complete = saut >= 0;
    const qsizetype pris = complete ? saut + 1 : octets.size();
    ligne_.append(octets.first(complete ? saut : pris));
    // Chunk size lines and the line ends after chunks are not counted, otherwise a long body in
    // many chunks would exhaust the limit meant for the head. Trailing fields do count.
    if (phase_ != Phase::tailleMorceau && phase_ != Phase::finMorceau)
        tailleTete_ += pris;
    // Checked on partial lines too, so a line that never ends cannot grow the buffer without
    // bound.
    if (ligne_.size() > tailleMaxLigne || tailleTete_ > tailleMaxTete) {
        invalider();
        return pris;
    }
    // Testing the gathered line rather than the current piece handles a "\r" and "\n" that arrive
    // in separate calls. A lone "\n" is accepted as well.
    if (complete && ligne_.endsWith('\r'))
        ligne_.chop(1);
    return pris;
}

bool LecteurReponseHttp::lireLigneStatut(QByteArrayView ligne)
{
    // « HTTP/1.1 200 OK » : la version, trois chiffres, puis une raison facultative.
    pasHttp_ = !ligne.startsWith("HTTP/");
    // Index 7 is the minor version, 8 the space, 9 to 11 the status. "HTTP/1.1 200" is exactly 12
    // long and passes without a reason; the size test comes first to keep the indexing in range.
    if (ligne.size() < 12 || !ligne.startsWith("HTTP/1.") || (ligne[7] != '0' && ligne[7] != '1') || ligne[8] != ' ' ||
        !std::all_of(ligne.begin() + 9, ligne.begin() + 12, estChiffre) || (ligne.size() > 12 && ligne[12] != ' '))
        return false;
    const int statut = (ligne[9] - '0') * 100 + (ligne[10] - '0') * 10 + (ligne[11] - '0');
    // Hors de 100 à 599, un statut n'est pas du HTTP (« 002 », « 999 ») : rien qu'un client puisse juger.
    if (statut < 100 || statut > 599)
        return false;
    statut_ = statut;
    // Drops the fields of an intermediate response, so that only those of the final one remain.
    entetes_.clear();
    phase_ = Phase::entetes;
    return true;
}

bool LecteurReponseHttp::lireLigneEntete(QByteArrayView ligne)
{
    // Une ligne qui commence par un blanc prolonge le champ précédent.
    if (ligne.front() == ' ' || ligne.front() == '\t') {
        if (entetes_.isEmpty())
            return false;
        // "a" continued by "   b" becomes "a b".
        entetes_.last().second += ' ' + ligne.trimmed().toByteArray();
        return true;
    }
    const qsizetype deuxPoints = ligne.indexOf(':');
    // A position of 0 or less covers both an empty name and a missing colon.
    if (deuxPoints <= 0 || !estJeton(ligne.first(deuxPoints)) || entetes_.size() >= entetesMax)
        return false;
    entetes_.append({ligne.first(deuxPoints).toByteArray(), ligne.sliced(deuxPoints + 1).trimmed().toByteArray()});
    return true;
}

bool LecteurReponseHttp::finDeTete()
{
    if (statut_ < 200) {
        // Une réponse intermédiaire (100 Continue…) précède la vraie ; un changement de protocole n'est jamais
        // demandé.
        if (statut_ == 101)
            return false;
        // tailleTete_ is not reset, so a run of intermediate responses shares one limit with the
        // final head.
        phase_ = Phase::statut;
        return true;
    }
    teteLue_ = true;
    // Must precede the length fields: a reply to HEAD or a 304 may announce a length with no body
    // behind it, and waiting for those bytes would never end.
    if (sansCorps_ || statut_ == 204 || statut_ == 304) {
        phase_ = Phase::fini;
        etat_ = Etat::finie;
        return true;
    }
    QList<QByteArray> codages;
    std::optional<qint64> longueur;
    bool longueurVue = false;
    for (const auto &[nom, valeur] : std::as_const(entetes_)) {
        if (nom.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            for (const QByteArray &codage : valeur.split(',')) {
                if (!codage.trimmed().isEmpty())
                    codages.append(codage.trimmed().toLower());
            }
        } else if (nom.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // Deux longueurs différentes : impossible de savoir où le corps finit.
            const std::optional<qint64> annoncee = longueurDecimale(valeur);
            // "5" repeated as "5" is accepted, "5" then "6" is refused. A single field "5, 5" is
            // refused too, since it is not digits alone.
            if (!annoncee || (longueurVue && annoncee != longueur))
                return false;
            longueur = annoncee;
            longueurVue = true;
        }
    }
    if (longueurVue || !codages.isEmpty()) {
        // Aucun codage n'est demandé : seuls les morceaux se lisent, et ils priment sur une longueur annoncée.
        if (!codages.isEmpty()) {
            // The whole list must be this one coding: "gzip, chunked" is refused, and so is
            // "chunked" given twice.
            if (codages != QList<QByteArray>{"chunked"})
                return false;
            phase_ = Phase::tailleMorceau;
            return true;
        }
        longueur_ = longueur;
        restant_ = *longueur;
        phase_ = restant_ > 0 ? Phase::longueur : Phase::fini;
        // An empty body has to finish here, because lire() only advances when it has bytes to
        // read.
        if (restant_ == 0)
            etat_ = Etat::finie;
        return true;
    }
    phase_ = Phase::jusquALaFermeture;
    return true;
}

bool LecteurReponseHttp::lireTailleMorceau(QByteArrayView ligne)
{
    // La taille en hexadécimal, puis des extensions éventuelles après « ; », ignorées.
    const qsizetype chiffres = std::find_if_not(ligne.begin(), ligne.end(), estHexa) - ligne.begin();
    if (chiffres == 0 || chiffres > 15)
        return false;
    QByteArrayView suite = ligne.sliced(chiffres);
    while (!suite.isEmpty() && (suite.front() == ' ' || suite.front() == '\t'))
        suite = suite.sliced(1);
    if (!suite.isEmpty() && suite.front() != ';')
        return false;
    // "1a;x=1" gives 26. Fifteen hexadecimal digits are 60 bits, so the conversion fits in a
    // qint64.
    const qint64 taille = ligne.first(chiffres).toLongLong(nullptr, 16);
    // A size of zero marks the last chunk; it has no data, and only trailing fields and an empty
    // line follow.
    if (taille == 0) {
        phase_ = Phase::suiteFinale;
    } else {
        restant_ = taille;
        phase_ = Phase::donneesMorceau;
    }
    return true;
}

// Body bytes already handed over stay in the caller's buffer, so the returned state must be
// checked before using them.
LecteurReponseHttp::Etat LecteurReponseHttp::invalider()
{
    phase_ = Phase::fini;
    etat_ = Etat::invalide;
    return etat_;
}

} // namespace plateforme
