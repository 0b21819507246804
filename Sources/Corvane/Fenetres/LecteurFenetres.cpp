/*
 * Reads and moves the windows of other applications through the window server, describes the
 * screens, and asks for the accessibility permission. The usual path lists the open applications,
 * reads their windows into records that carry a shared element and a frame, then takes those
 * records back with target frames to move them and read them again. The classes hold only
 * references to their services, which must outlive them. An attribute that does not answer is
 * turned into a default or an absence here, so callers test optionals and empty lists, not errors.
 */
#include "Corvane/Fenetres/LecteurFenetres.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Un cadre qu'on peut demander : des nombres finis, une taille qui n'est pas négative.
bool demandable(const QRectF &cadre)
{
    // A zero size passes, a negative one does not: 0 × 0 can be asked for, -1 × 50 cannot. NaN and
    // infinities are stopped before they reach the server.
    return std::isfinite(cadre.x()) && std::isfinite(cadre.y()) && std::isfinite(cadre.width()) &&
           std::isfinite(cadre.height()) && cadre.width() >= 0 && cadre.height() >= 0;
}

} // namespace

LecteurFenetres::LecteurFenetres(plateforme::ServeurFenetres &serveur)
    : serveur_(serveur)
{}

QList<AppliOuverte> LecteurFenetres::applisOuvertes() const
{
    const qint32 moi = serveur_.pidCourant();
    QList<AppliOuverte> applis;
    for (const auto &appli : serveur_.applis()) {
        // Our own process is left out so that the arranger never handles its own windows. An empty
        // identifier is refused because settings and rules match applications by identifier.
        if (!appli.reguliere || appli.pid == moi || appli.terminee || appli.identifiant.isEmpty())
            continue;
        applis.append({appli.pid, appli.identifiant, appli.nom.isEmpty() ? appli.identifiant : appli.nom});
    }
    return applis;
}

// The list is taken by value: the coroutine suspends at each reading, and a reference to the
// caller's list could dangle by then.
QCoro::Task<QList<FenetreAX>> LecteurFenetres::fenetres(QList<AppliOuverte> applis) const
{
    QList<FenetreAX> trouvees;
    for (const auto &appli : applis) {
        const auto elements = (co_await serveur_.fenetres(appli.pid))
                                  .value_or(QList<std::shared_ptr<const plateforme::ElementFenetre>>());
        for (const auto &element : elements) {
            // Dans cet ordre, et la première réponse qui manque écarte la fenêtre sans lire la suite : une
            // application muette coûte une attente par attribut lu.
            if (co_await serveur_.genre(element) != plateforme::GenreFenetre::ordinaire)
                continue;
            // An unreadable minimised or full-screen state counts as false and keeps the window,
            // whereas a missing position or size drops it.
            if ((co_await serveur_.reduite(element)).value_or(false))
                continue;
            if ((co_await serveur_.pleinEcran(element)).value_or(false))
                continue;
            const auto position = co_await serveur_.position(element);
            if (!position)
                continue;
            const auto taille = co_await serveur_.taille(element);
            if (!taille)
                continue;
            const QRectF cadre(*position, *taille);
            // Written as a negated test so that NaN is dropped too, since NaN > 0 is false. A 0 ×
            // 300 window goes the same way.
            if (!(cadre.width() > 0 && cadre.height() > 0))
                continue;
            const QString titre = (co_await serveur_.titre(element)).value_or(QString());
            trouvees.append({element, appli.identifiant, appli.nom, titre, cadre});
        }
    }
    co_return trouvees;
}

QCoro::Task<QList<std::optional<QRectF>>> LecteurFenetres::placer(QList<std::pair<FenetreAX, QRectF>> demandes) const
{
    QList<std::optional<QRectF>> relus;
    relus.reserve(demandes.size());
    for (const auto &[fenetre, cible] : demandes) {
        // A request without an element still takes its slot, so that answer number i always
        // belongs to request number i.
        if (!fenetre.element) {
            relus.append(std::nullopt);
            continue;
        }
        // Taille, position, puis encore les deux : une fenêtre bornée par le bord de l'écran à sa place d'avant
        // prend sa taille au second passage.
        if (demandable(cible)) {
            // For example, a window at x = 1500 on a 1920-point screen may be held to 420 points
            // of the 1200 asked; once moved to x = 0, the second resize can get them all.
            co_await serveur_.redimensionner(fenetre.element, cible.size());
            co_await serveur_.deplacer(fenetre.element, cible.topLeft());
            co_await serveur_.redimensionner(fenetre.element, cible.size());
            co_await serveur_.deplacer(fenetre.element, cible.topLeft());
        }
        // The frame is read back whether or not a move was asked for, so a target that cannot be
        // requested yields the window's current frame.
        const auto position = co_await serveur_.position(fenetre.element);
        const auto taille = position ? co_await serveur_.taille(fenetre.element) : std::nullopt;
        relus.append(position && taille ? std::optional<QRectF>(QRectF(*position, *taille)) : std::nullopt);
    }
    co_return relus;
}

QCoro::Task<QHash<qint32, int>> LecteurFenetres::pidsAvecFenetresHorsBureau(QSet<qint32> pids) const
{
    QHash<qint32, int> nombres;
    const auto liste = co_await serveur_.listeFenetres();
    if (!liste)
        co_return nombres;
    for (const auto &fenetre : *liste) {
        // An unknown on-screen state counts as off screen. Only layer 0 is kept.
        if (!pids.contains(fenetre.pid) || fenetre.couche != 0 || fenetre.surEcran.value_or(false))
            continue;
        // Les petites fenêtres (bulles, fenêtres de service) ne comptent pas.
        if (!fenetre.cadre || !(fenetre.cadre->width() >= 100 && fenetre.cadre->height() >= 100))
            continue;
        // The entry is created at the first counted window, so a process without one has no key;
        // `applisHorsBureau` relies on that.
        ++nombres[fenetre.pid];
    }
    co_return nombres;
}

QCoro::Task<int> LecteurFenetres::nombreReduites(qint32 pid) const
{
    int nombre = 0;
    const auto elements =
        (co_await serveur_.fenetres(pid)).value_or(QList<std::shared_ptr<const plateforme::ElementFenetre>>());
    for (const auto &element : elements) {
        if ((co_await serveur_.reduite(element)).value_or(false))
            ++nombre;
    }
    co_return nombre;
}

Ecrans::Ecrans(plateforme::ServeurFenetres &serveur)
    : serveur_(serveur)
{}

QList<EcranDecrit> Ecrans::decrire() const
{
    QList<EcranDecrit> ecrans;
    for (const auto &ecran : serveur_.ecrans())
        ecrans.append({identifiant(ecran), ecran.nom, ecran.cadre, ecran.cadreUtile});
    return ecrans;
}

// The most stable source wins: the uuid if it is not empty, then the number (2 gives « ecran-2 »),
// then the name as it stands.
QString Ecrans::identifiant(const plateforme::EcranServeur &ecran)
{
    if (ecran.uuid && !ecran.uuid->isEmpty())
        return *ecran.uuid;
    if (ecran.numero)
        return u"ecran-"_s + QString::number(*ecran.numero);
    return ecran.nom;
}

Accessibilite::Accessibilite(plateforme::ServeurFenetres &serveur, plateforme::Defauts &defauts)
    : serveur_(serveur)
    , defauts_(defauts)
{}

bool Accessibilite::approuvee() const
{
    return serveur_.approuve();
}

void Accessibilite::demander()
{
    // Le système ne montre sa demande qu'une fois : ensuite, seuls ses réglages permettent de changer d'avis.
    if (!defauts_.booleen(cleDemandeMontree).value_or(false)) {
        // The flag is stored before the request goes out, so the next call opens the settings even
        // if the user has not answered yet.
        defauts_.ecrire(cleDemandeMontree, true);
        serveur_.demanderApprobation();
    } else {
        serveur_.ouvrirReglages();
    }
}

QString libelle(const EcranDecrit &ecran)
{
    return ecran.nom.isEmpty() ? Localisation::texte(u"Écran sans nom") : ecran.nom;
}

} // namespace corvane
