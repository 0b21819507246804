/*
 * Simulates applications and their windows, with every delay going through the planner it is
 * given. Windows live in a map keyed by number, and callers hold handles that carry only this
 * number, so each operation looks the window up again and copes with its having closed. Attribute
 * reads and writes pass through `joindre`, which checks the permission and the application's
 * answer through `repond`. Writes then go to `appliquer`, which may postpone them, and to
 * `changer`, which enforces the size and zone limits. Launching adds the application and its
 * windows through the same methods a test uses.
 */
#include "Plateforme/Simule/ServeurFenetresSimule.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// A handle holding just the window's number. Several may exist for one window, hence the
// comparison by number; one that outlives its window simply finds nothing.
struct ElementSimule final : ElementFenetre
{
    explicit ElementSimule(quint64 id)
        : id(id)
    {}
    bool meme(const ElementFenetre &autre) const override
    {
        // The cast gives null for a handle of another class, which then counts as different.
        const auto *simule = dynamic_cast<const ElementSimule *>(&autre);
        return simule && simule->id == id;
    }
    const quint64 id;
};

} // namespace

ServeurFenetresSimule::ServeurFenetresSimule(Planificateur &planificateur)
    : planificateur_(planificateur)
{
    // Un écran ordinaire, barre du haut déduite, tant que l'essai n'en dit pas d'autres.
    ecrans_.append({u"Écran intégré"_s, 1, u"5A8B1C2D-0000-4000-8000-000000000001"_s, QRectF(0, 0, 1440, 900),
                    QRectF(0, 25, 1440, 875)});
}

ServeurFenetresSimule::~ServeurFenetresSimule()
{
    // The postponed callbacks capture `this`, so none may fire once the server is gone.
    for (const auto id : aVenir_)
        planificateur_.annuler(id);
}

qint32 ServeurFenetresSimule::ajouterAppli(Appli appli)
{
    // A pid of 0 asks for the next free-running number: 2000 for the first, then 2001. A pid given
    // by the test is kept.
    if (appli.pid == 0)
        appli.pid = prochainPid_++;
    applis_.append(appli);
    return appli.pid;
}

std::shared_ptr<const ElementFenetre> ServeurFenetresSimule::ajouterFenetre(qint32 pid, Fenetre fenetre)
{
    // Numbers start at 1 and are not reused, so an old handle cannot reach a newer window. As the
    // map sorts by number, listings follow the order of creation.
    const quint64 id = prochaineFenetre_++;
    fenetres_.emplace(id, EtatFenetre{pid, std::move(fenetre)});
    return std::make_shared<ElementSimule>(id);
}

void ServeurFenetresSimule::ajouterFenetreApres(qint32 pid, Fenetre fenetre, Duree delai)
{
    aVenir_.append(planificateur_.apres(delai, [this, pid, fenetre] { ajouterFenetre(pid, fenetre); }));
}

quint64 ServeurFenetresSimule::idDe(const ElementFenetre &fenetre) const
{
    const auto *simule = dynamic_cast<const ElementSimule *>(&fenetre);
    // 0 is never given to a window, so a foreign handle leads to a lookup that fails.
    return simule ? simule->id : 0;
}

void ServeurFenetresSimule::fermer(const ElementFenetre &fenetre)
{
    fenetres_.erase(idDe(fenetre));
}

ServeurFenetresSimule::Fenetre *ServeurFenetresSimule::etat(const ElementFenetre &fenetre)
{
    const auto trouve = fenetres_.find(idDe(fenetre));
    // The pointer goes straight into the map: changes made through it take effect at once, and it
    // holds until this window is closed, whatever else is added.
    return trouve == fenetres_.end() ? nullptr : &trouve->second.fenetre;
}

QList<std::shared_ptr<const ElementFenetre>> ServeurFenetresSimule::fenetresDe(qint32 pid) const
{
    QList<std::shared_ptr<const ElementFenetre>> liste;
    for (const auto &[id, etat] : fenetres_) {
        if (etat.pid == pid)
            liste.append(std::make_shared<ElementSimule>(id));
    }
    return liste;
}

ServeurFenetresSimule::Appli *ServeurFenetresSimule::appli(qint32 pid)
{
    const auto trouve = std::find_if(applis_.begin(), applis_.end(), [pid](const Appli &a) { return a.pid == pid; });
    // Points into a list that may move its items when it grows; do not keep it across
    // `ajouterAppli`.
    return trouve == applis_.end() ? nullptr : &*trouve;
}

void ServeurFenetresSimule::installer(Installee installee)
{
    // Installing the same identifier again replaces the earlier entry.
    installees_.insert(installee.identifiant, std::move(installee));
}

QList<AppliServeur> ServeurFenetresSimule::applis() const
{
    QList<AppliServeur> liste;
    for (const auto &appli : applis_)
        liste.append({appli.pid, appli.identifiant, appli.nom, appli.reguliere, appli.masquee, appli.terminee});
    return liste;
}

void ServeurFenetresSimule::masquer(qint32 pid)
{
    // An unknown or ended application is left as it is, without error.
    if (auto *trouvee = appli(pid); trouvee && !trouvee->terminee)
        trouvee->masquee = true;
}

void ServeurFenetresSimule::montrer(qint32 pid)
{
    if (auto *trouvee = appli(pid); trouvee && !trouvee->terminee)
        trouvee->masquee = false;
}

std::optional<QString> ServeurFenetresSimule::emplacement(const QString &identifiant) const
{
    if (!installees_.contains(identifiant))
        return std::nullopt;
    return u"/usr/share/applications/"_s + identifiant;
}

QCoro::Task<std::optional<QString>> ServeurFenetresSimule::lancer(QString identifiant, QStringList arguments)
{
    // Logged before the checks, so launches that fail are recorded as well.
    lancements.append({identifiant, arguments});
    const auto trouvee = installees_.constFind(identifiant);
    if (trouvee == installees_.cend())
        co_return u"aucune application « %1 »"_s.arg(identifiant);
    // Copied before the wait, because `installer` may change the table while the coroutine is
    // suspended and leave the iterator dangling.
    const Installee installee = *trouvee;
    co_await planificateur_.attendre(installee.dureeLancement);
    // The failure comes after the launch time has been spent, and no application is added.
    if (installee.echec)
        co_return installee.echec;
    const qint32 pid = ajouterAppli({0, installee.identifiant, installee.nom});
    for (const auto &fenetre : installee.fenetres) {
        // This delay starts once the launch is over. With a launch of 1 s and `fenetresApres` of 2
        // s, the application exists at 1 s, the launch returns then, and its windows open at 3 s.
        if (installee.fenetresApres > Duree::zero())
            ajouterFenetreApres(pid, fenetre, installee.fenetresApres);
        else
            ajouterFenetre(pid, fenetre);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> ServeurFenetresSimule::repond(qint32 pid)
{
    const auto *trouvee = appli(pid);
    // Without permission, or for an unknown or ended application, the answer is an immediate no;
    // only a mute application costs `delaiReponse`.
    if (!approuve_ || !trouvee || trouvee->terminee)
        co_return false;
    if (trouvee->muette) {
        co_await planificateur_.attendre(delaiReponse);
        co_return false;
    }
    co_return true;
}

QCoro::Task<ServeurFenetresSimule::EtatFenetre *>
ServeurFenetresSimule::joindre(std::shared_ptr<const ElementFenetre> fenetre)
{
    if (!fenetre)
        co_return nullptr;
    // The number is kept rather than the iterator, which would dangle if the window closed during
    // the wait. The second lookup gives a fresh pointer, which callers use before suspending
    // again.
    const quint64 id = idDe(*fenetre);
    const auto avant = fenetres_.find(id);
    if (avant == fenetres_.end())
        co_return nullptr;
    if (!co_await repond(avant->second.pid))
        co_return nullptr;
    // Le temps d'attendre, elle a pu se fermer.
    const auto apres = fenetres_.find(id);
    co_return apres == fenetres_.end() ? nullptr : &apres->second;
}

QCoro::Task<std::optional<QList<std::shared_ptr<const ElementFenetre>>>> ServeurFenetresSimule::fenetres(qint32 pid)
{
    // One wait covers the whole list, whereas each attribute read afterwards asks again. An
    // unreachable application gives nullopt, one without windows an empty list.
    if (!co_await repond(pid))
        co_return std::nullopt;
    QList<std::shared_ptr<const ElementFenetre>> liste;
    // Comme l'API d'accessibilité : les fenêtres des autres bureaux n'y sont pas.
    for (const auto &[id, etat] : fenetres_) {
        if (etat.pid == pid && !etat.fenetre.autreBureau)
            liste.append(std::make_shared<ElementSimule>(id));
    }
    co_return liste;
}

QCoro::Task<std::optional<GenreFenetre>> ServeurFenetresSimule::genre(std::shared_ptr<const ElementFenetre> fenetre)
{
    // Nullopt has two meanings here: the window could not be reached, or it has no readable kind.
    // `titre` behaves likewise. Reading three attributes of a mute application costs three times
    // `delaiReponse`.
    const auto *etat = co_await joindre(std::move(fenetre));
    co_return etat ? etat->fenetre.genre : std::nullopt;
}

QCoro::Task<std::optional<bool>> ServeurFenetresSimule::reduite(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto *etat = co_await joindre(std::move(fenetre));
    co_return etat ? std::optional<bool>(etat->fenetre.reduite) : std::nullopt;
}

QCoro::Task<std::optional<bool>> ServeurFenetresSimule::pleinEcran(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto *etat = co_await joindre(std::move(fenetre));
    co_return etat ? std::optional<bool>(etat->fenetre.pleinEcran) : std::nullopt;
}

QCoro::Task<std::optional<QString>> ServeurFenetresSimule::titre(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto *etat = co_await joindre(std::move(fenetre));
    co_return etat ? etat->fenetre.titre : std::nullopt;
}

QCoro::Task<std::optional<QPointF>> ServeurFenetresSimule::position(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto *etat = co_await joindre(std::move(fenetre));
    co_return etat ? std::optional<QPointF>(etat->fenetre.cadre.topLeft()) : std::nullopt;
}

QCoro::Task<std::optional<QSizeF>> ServeurFenetresSimule::taille(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto *etat = co_await joindre(std::move(fenetre));
    co_return etat ? std::optional<QSizeF>(etat->fenetre.cadre.size()) : std::nullopt;
}

QCoro::Task<> ServeurFenetresSimule::deplacer(std::shared_ptr<const ElementFenetre> fenetre, QPointF position)
{
    // The handle is passed as a copy, not moved as in the reads, because its number is needed
    // afterwards. A non-null state also proves that the handle was not null.
    auto *etat = co_await joindre(fenetre);
    if (etat && !etat->fenetre.refuse)
        appliquer(idDe(*fenetre), position, std::nullopt);
}

QCoro::Task<> ServeurFenetresSimule::redimensionner(std::shared_ptr<const ElementFenetre> fenetre, QSizeF taille)
{
    auto *etat = co_await joindre(fenetre);
    // A window that refuses ignores the request silently: the caller sees no error and must read
    // the size back to find out.
    if (etat && !etat->fenetre.refuse)
        appliquer(idDe(*fenetre), std::nullopt, taille);
}

void ServeurFenetresSimule::appliquer(quint64 id, std::optional<QPointF> position, std::optional<QSizeF> taille)
{
    const auto trouve = fenetres_.find(id);
    if (trouve == fenetres_.end())
        return;
    auto &f = trouve->second.fenetre;
    // The callback captures the number, not the state, since the window may close before the delay
    // ends; `changer` then finds nothing and stops.
    if (f.lenteur > Duree::zero()) {
        // Une application lente : la demande ne prend effet qu'après coup.
        aVenir_.append(
            planificateur_.apres(f.lenteur, [this, id, position, taille] { changer(id, position, taille); }));
        return;
    }
    changer(id, position, taille);
}

void ServeurFenetresSimule::changer(quint64 id, std::optional<QPointF> position, std::optional<QSizeF> taille)
{
    const auto trouve = fenetres_.find(id);
    if (trouve == fenetres_.end())
        return;
    auto &f = trouve->second.fenetre;
    // Counts changes that reach an open window, not requests: refused ones are left out, and slow
    // ones count when they take effect.
    ++ecritures;
    if (taille) {
        // The minimum applies first and the zone last, so the zone wins. With a minimum of
        // 400x300, a request for 200x500 gives 400x500; a zone of 1440x400 then cuts it to
        // 400x400.
        QSizeF nouvelle = taille->expandedTo(f.tailleMin);
        if (f.bornes)
            nouvelle = nouvelle.boundedTo(f.bornes->size());
        f.cadre.setSize(nouvelle);
    }
    if (position) {
        // Placed after the size, so that the limits use the frame's final dimensions. In a zone
        // from 0 to 1440, a frame 800 wide asked to go to x = 1000 stops at 1440 - 800 = 640.
        QPointF coin = *position;
        if (f.bornes) {
            // Collée au bord qu'elle dépasse, sans quitter la zone.
            coin.setX(std::clamp(coin.x(), f.bornes->left(),
                                 std::max(f.bornes->left(), f.bornes->right() - f.cadre.width())));
            // The inner max keeps the upper limit from falling below the lower one, which
            // std::clamp does not allow. A frame taller than the zone is thus set at its top edge.
            coin.setY(std::clamp(coin.y(), f.bornes->top(),
                                 std::max(f.bornes->top(), f.bornes->bottom() - f.cadre.height())));
        }
        f.cadre.moveTopLeft(coin);
    }
}

QCoro::Task<std::optional<QList<FenetreListee>>> ServeurFenetresSimule::listeFenetres()
{
    // Neither permission nor the applications' answers matter here, so windows of mute
    // applications are listed too, without any wait.
    if (!listeDisponible_)
        co_return std::nullopt;
    QList<FenetreListee> liste;
    for (const auto &[id, etat] : fenetres_) {
        const auto *proprietaire = appli(etat.pid);
        // A window whose pid matches no known application counts as not hidden.
        const bool masquee = proprietaire && proprietaire->masquee;
        const auto &f = etat.fenetre;
        // The third value says whether the window is on screen: it must be on this desktop, not
        // minimised, and its application not hidden. Others stay in the list with false.
        liste.append({etat.pid, f.couche, !f.autreBureau && !f.reduite && !masquee, f.cadre});
    }
    co_return liste;
}

} // namespace plateforme
