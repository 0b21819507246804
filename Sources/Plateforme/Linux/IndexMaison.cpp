/*
 * Keeps an in-memory index of file names under a home folder and answers word searches from it,
 * most recently used first. A background walk builds an immutable snapshot, reusing the unchanged
 * folders of the previous one; when it ends, the snapshot is swapped in, waiting requests are
 * launched and the next walk is planned. Each request searches in the background on the snapshot
 * it holds, so a later swap does not disturb it. Inside a snapshot, a place is an entry's position
 * in walk order and a rank its position by recency; searches return ranks.
 */
#include "Plateforme/Linux/IndexMaison.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QPromise>
#include <QStringMatcher>
#include <QThreadPool>

#include <algorithm>
#include <deque>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Jamais parcourus : leurs fichiers ne seraient pas montrés, et ils sont souvent immenses.
bool dossierDeDependances(QStringView nom)
{
    return nom == u"node_modules" || nom == u"__pycache__" || nom == u"site-packages";
}

qint64 millisecondes(const timespec &instant)
{
    // The cast comes before the multiplication so that it is done in 64 bits; 5 s and 250,000,000
    // ns give 5250.
    return qint64(instant.tv_sec) * 1000 + instant.tv_nsec / 1'000'000;
}

// Lance `travail` sur le réservoir de fils partagé ; le futur rend son résultat.
template <typename Resultat, typename Travail>
QFuture<Resultat> enArrierePlan(Travail travail)
{
    // QPromise can only be moved; behind a shared pointer, the task that holds it can still be
    // copied.
    auto promesse = std::make_shared<QPromise<Resultat>>();
    QFuture<Resultat> futur = promesse->future();
    promesse->start();
    QThreadPool::globalInstance()->start([promesse, travail = std::move(travail)]() mutable {
        try {
            promesse->addResult(travail());
        } catch (...) {
            // An exception must not leave the pool thread. Stored here, it is thrown again by
            // result() in the code that receives the future.
            promesse->setException(std::current_exception());
        }
        // Reached after a result and after an exception alike: the watchers' finished signal, on
        // which both the index and the requests depend, comes from here.
        promesse->finish();
    });
    return futur;
}

} // namespace

// --- Index figé ---

QStringView IndexMaison::Instantane::Contenu::nom(qsizetype k) const
{
    // The end of a name is the start of the next, so noms holds one closing entry more than there
    // are names. For "ab" and "cde", texte is "abcde" and the starts are 0, 2, 5: name 1 is 3
    // characters from position 2.
    const auto i = static_cast<std::size_t>(k);
    return QStringView(texte).sliced(noms[i].debutNom, noms[i + 1].debutNom - noms[i].debutNom);
}

QStringView IndexMaison::Instantane::Contenu::plie(qsizetype k) const
{
    const auto i = static_cast<std::size_t>(k);
    // The extra 1 leaves out the '/' that follows each folded name. With "ab/cde/" the starts are
    // 0, 3, 7, so name 1 has 7 - 3 - 1 = 3 characters.
    return QStringView(plies).sliced(noms[i].debutPlie, noms[i + 1].debutPlie - noms[i].debutPlie - 1);
}

// Walks the tree breadth first and fills two parallel orders: usages_ by place, then places_ and
// rangs_ to go from rank to place and back. Folders are appended to dossiers_ in the order they
// will be read, so their first places never decrease; situer relies on this. A raised stop flag
// gives a shorter but still consistent index.
std::shared_ptr<const IndexMaison::Instantane>
IndexMaison::Instantane::construire(const QString &maison, qsizetype entreesMax, const std::atomic_bool *arret,
                                    std::shared_ptr<const Instantane> precedent)
{
    auto index = std::make_shared<Instantane>();
    // Les dossiers du parcours précédent par leur chemin : un dossier relu à l'identique reprend son contenu.
    QHash<QStringView, const Dossier *> anciens;
    if (precedent) {
        // The keys are views of the paths held by the previous index, which must therefore stay
        // alive as long as this table is used.
        anciens.reserve(static_cast<qsizetype>(precedent->dossiers_.size()));
        for (const Dossier &dossier : precedent->dossiers_) {
            if (dossier.contenu)
                anciens.insert(dossier.chemin, &dossier);
        }
        // Un peu plus que la dernière fois, pour quelques fichiers nouveaux sans réallouer.
        const qsizetype prevues = std::min(precedent->taille() + precedent->taille() / 32, entreesMax);
        index->usages_.reserve(static_cast<std::size_t>(prevues));
        index->dossiers_.reserve(precedent->dossiers_.size() + precedent->dossiers_.size() / 32);
    }
    std::vector<qint64> &usages = index->usages_;

    // Les noms du dossier en cours de lecture, rangés comme dans un contenu, avant de savoir s'il a changé.
    QString lus;
    std::vector<Contenu::Nom> nomsLus;
    std::vector<qint32> sousDossiers;

    // Entry 0 is the root and starts at place 0, so situer finds a folder for every valid place.
    index->dossiers_.push_back({QDir::cleanPath(maison), nullptr, 0});
    // En largeur : quand la borne arrête le parcours, ce sont les fichiers les plus profonds qui manquent.
    std::deque<qint32> aParcourir{0};
    bool premier = true;
    while (!aParcourir.empty()) {
        if (arret && arret->load(std::memory_order_relaxed))
            break;
        const qint32 dossier = aParcourir.front();
        aParcourir.pop_front();
        // Set before opening: a folder that cannot be read keeps no content but still has a start,
        // equal to that of the next folder read.
        index->dossiers_[static_cast<std::size_t>(dossier)].premier = static_cast<quint32>(usages.size());
        // A copy, not a reference: adding subfolders further down can reallocate dossiers_. For
        // the same reason folders are designated by index.
        const QString chemin = index->dossiers_[static_cast<std::size_t>(dossier)].chemin;
        const int descripteur = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *flux = descripteur >= 0 ? ::fdopendir(descripteur) : nullptr;
        // On success the stream owns the descriptor and closedir closes both; if fdopendir fails,
        // the descriptor has to be closed by hand.
        if (!flux) {
            if (descripteur >= 0)
                ::close(descripteur);
            // Only an unreadable root makes the whole index unreadable; a subfolder that cannot be
            // opened is just left without content.
            if (premier)
                index->lisible_ = false;
            premier = false;
            continue;
        }
        premier = false;
        const QString prefixe = chemin == u"/"_s ? chemin : chemin + u'/';
        lus.clear();
        nomsLus.clear();
        sousDossiers.clear();
        while (const dirent *entree = ::readdir(flux)) {
            // Skips hidden entries, and with them "." and "..", which would send the walk round in
            // circles.
            if (entree->d_name[0] == '.')
                continue;
            // Tested before the entry is added, so usages never exceeds entreesMax. A folder cut
            // short here still gets its content from the names already read.
            if (static_cast<qsizetype>(usages.size()) >= entreesMax) {
                index->tronque_ = true;
                break;
            }
            struct stat etat
            {};
            // Links are described themselves, not their targets: a link to a folder counts as a
            // file and is not walked, which rules out loops through links.
            if (::fstatat(descripteur, entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QString nom = QFile::decodeName(entree->d_name);
            if (nom.size() > std::numeric_limits<quint16>::max())
                continue;
            const bool estDossier = S_ISDIR(etat.st_mode);
            if (estDossier) {
                if (dossierDeDependances(nom))
                    continue;
                // CACHEDIR.TAG is the conventional marker of a cache folder. Such a folder is
                // neither listed nor entered.
                const QByteArray marque = QByteArray(entree->d_name) + "/CACHEDIR.TAG";
                if (::faccessat(descripteur, marque.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
                    continue;
            }
            Contenu::Nom lu;
            lu.debutNom = static_cast<quint32>(lus.size());
            lu.estDossier = estDossier;
            // Les applications sont les entrées de bureau ; un dossier, quel que soit son nom, reste un dossier.
            lu.application = !estDossier && nom.endsWith(u".desktop"_s);
            nomsLus.push_back(lu);
            lus.append(nom);
            // One value per name kept, pushed together with nomsLus: place = the folder's first
            // place + the name's position. The status change time also counts, so a file just
            // written or renamed ranks as recent even if its access time did not move.
            usages.push_back(std::max(millisecondes(etat.st_atim), millisecondes(etat.st_ctim)));
            if (estDossier)
                sousDossiers.push_back(static_cast<qint32>(nomsLus.size() - 1));
        }
        ::closedir(flux);
        // The closing entry, which gives the last name its end. It is present even for an empty
        // folder, where it stands alone.
        nomsLus.push_back({static_cast<quint32>(lus.size()), 0, false, false});

        // Le contenu précédent s'il est le même nom pour nom, sinon un nouveau, plié une fois.
        std::shared_ptr<const Contenu> contenu;
        if (const auto ancien = anciens.constFind(chemin); ancien != anciens.constEnd()) {
            const Contenu &autre = *(*ancien)->contenu;
            // Equal text is not enough: "ab", "c" and "a", "bc" both give "abc", but their starts
            // differ. The folded starts are left out because they are not computed yet in nomsLus.
            // Dates are not compared either, since usages is refilled on every walk.
            const bool memes = autre.texte == lus && autre.noms.size() == nomsLus.size() &&
                               std::equal(nomsLus.begin(), nomsLus.end(), autre.noms.begin(),
                                          [](const Contenu::Nom &a, const Contenu::Nom &b) {
                                              return a.debutNom == b.debutNom && a.estDossier == b.estDossier;
                                          });
            if (memes)
                contenu = (*ancien)->contenu;
        }
        if (!contenu) {
            auto nouveau = std::make_shared<Contenu>();
            // Copies the characters at their exact length, without the spare capacity lus gained
            // while growing. The text and the names must be in place before the loop below, which
            // reads them through nom().
            nouveau->texte = QString(lus.constData(), lus.size());
            nouveau->noms = nomsLus;
            nouveau->plies.reserve(lus.size() + static_cast<qsizetype>(nomsLus.size()));
            // Stops before the closing entry, whose folded start is set after the loop to the
            // total length.
            for (std::size_t k = 0; k + 1 < nomsLus.size(); ++k) {
                nouveau->noms[k].debutPlie = static_cast<quint32>(nouveau->plies.size());
                nouveau->plies.append(corvane::Correspondance::normaliser(nouveau->nom(static_cast<qsizetype>(k))));
                // A file name cannot contain '/', so the separator keeps a word from matching
                // across the end of one name and the start of the next.
                nouveau->plies.append(u'/');
            }
            nouveau->noms.back().debutPlie = static_cast<quint32>(nouveau->plies.size());
            nouveau->plies.squeeze();
            contenu = std::move(nouveau);
        }
        // The positions in sousDossiers are valid in a reused content too, since it has the same
        // names in the same order.
        for (const qint32 k : sousDossiers) {
            QString sousChemin = QString(prefixe).append(contenu->nom(k));
            // Le chemin déjà tenu par l'ancien index plutôt qu'une copie.
            if (const auto ancien = anciens.constFind(sousChemin); ancien != anciens.constEnd())
                sousChemin = (*ancien)->chemin;
            index->dossiers_.push_back({std::move(sousChemin), nullptr, 0});
            aParcourir.push_back(static_cast<qint32>(index->dossiers_.size() - 1));
        }
        index->dossiers_[static_cast<std::size_t>(dossier)].contenu = std::move(contenu);
        // The subfolders queued above remain in dossiers_ without content; the loop below gives
        // them a start past the last entry.
        if (index->tronque_)
            break;
    }
    // Les dossiers restés à lire commencent après la dernière entrée.
    for (const qint32 dossier : aParcourir)
        index->dossiers_[static_cast<std::size_t>(dossier)].premier = static_cast<quint32>(usages.size());
    // The table points into the previous index, so it is emptied before that reference is
    // released.
    anciens = {};
    precedent.reset();

    index->dossiers_.shrink_to_fit();
    usages.shrink_to_fit();
    // Du plus récemment utilisé au plus ancien ; à égalité, dans l'ordre du parcours.
    std::vector<quint32> &places = index->places_;
    places.resize(usages.size());
    for (std::size_t i = 0; i < places.size(); ++i)
        places[i] = static_cast<quint32>(i);
    // With usages 10, 30, 20, places_ becomes 1, 2, 0 and rangs_ becomes 2, 0, 1: the entry at
    // place 0 has rank 2.
    std::stable_sort(places.begin(), places.end(), [&usages](quint32 a, quint32 b) { return usages[a] > usages[b]; });
    index->rangs_.resize(places.size());
    for (std::size_t rang = 0; rang < places.size(); ++rang)
        index->rangs_[places[rang]] = static_cast<quint32>(rang);
    return index;
}

// Turns a place into its folder and the position of the name in it. With folders starting at 0, 3,
// 3, 5, place 4 falls in the third folder, at position 1. The place must be lower than the number
// of entries; the pointer lives as long as the snapshot.
std::pair<const IndexMaison::Instantane::Dossier *, qsizetype> IndexMaison::Instantane::situer(quint32 place) const
{
    // Le dernier dossier qui commence au plus tard à cette place : les dossiers vides d'avant partagent son début.
    const auto suivant = std::upper_bound(dossiers_.cbegin(), dossiers_.cend(), place,
                                          [](quint32 p, const Dossier &d) { return p < d.premier; });
    const Dossier &dossier = *std::prev(suivant);
    return {&dossier, static_cast<qsizetype>(place - dossier.premier)};
}

// Returns the ranks of the entries whose folded name contains all the words, in increasing order.
// The words must already be folded like the names. Without a non-empty word, everything but the
// applications is returned.
std::vector<qint32> IndexMaison::Instantane::chercher(const QStringList &motsPlies) const
{
    QStringList mots;
    for (const QString &mot : motsPlies) {
        if (!mot.isEmpty())
            mots.append(mot);
    }
    std::vector<qint32> trouves;
    const auto garder = [&](const Dossier &dossier, qsizetype k) {
        const Contenu &contenu = *dossier.contenu;
        // Applications are indexed and counted in the size, but never come out of a search.
        if (contenu.noms[static_cast<std::size_t>(k)].application)
            return;
        const QStringView plie = contenu.plie(k);
        for (const QString &mot : std::as_const(mots)) {
            if (!plie.contains(mot))
                return;
        }
        trouves.push_back(static_cast<qint32>(rangs_[dossier.premier + static_cast<quint32>(k)]));
    };

    // Le mot le plus long est le plus rare : on le cherche d'un trait dans les noms de chaque dossier, et les
    // autres seulement dans les noms qui le contiennent.
    const QString premier =
        mots.isEmpty() ? QString()
                       : *std::max_element(mots.cbegin(), mots.cend(),
                                           [](const QString &a, const QString &b) { return a.size() < b.size(); });
    const QStringMatcher chercheur(premier);
    for (const Dossier &dossier : dossiers_) {
        if (!dossier.contenu)
            continue;
        const Contenu &contenu = *dossier.contenu;
        if (mots.isEmpty()) {
            for (qsizetype k = 0; k < contenu.taille(); ++k)
                garder(dossier, k);
            continue;
        }
        qsizetype position = 0;
        // In "ab/cde/" the word "de" is found at 4: the next start is 7, so the name is number 1,
        // its end is 6, and 4 + 2 fits. The closing entry guarantees that a next start exists.
        while ((position = chercheur.indexIn(QStringView(contenu.plies), position)) >= 0) {
            // Le nom qui commence au plus tard avant la position trouvée.
            const auto suivant = std::upper_bound(contenu.noms.cbegin(), contenu.noms.cend(), position,
                                                  [](qsizetype p, const Contenu::Nom &n) { return p < n.debutPlie; });
            const auto k = static_cast<qsizetype>(std::distance(contenu.noms.cbegin(), suivant) - 1);
            const qsizetype fin = suivant->debutPlie - 1;
            // Rejects a match that runs over the separator, possible only if the word contains
            // '/': "b/c" found at 1 would end at 4, past the end of "ab" at 2.
            if (position + premier.size() <= fin)
                garder(dossier, k);
            // Resumes at the next name, so a name that contains the word twice is kept once.
            position = fin + 1;
        }
    }
    // Matches come in walk order; sorting the ranks puts the most recently used first.
    std::sort(trouves.begin(), trouves.end());
    return trouves;
}

// indice is a rank, as returned by chercher on this same snapshot; in another one it may designate
// a different file.
QString IndexMaison::Instantane::chemin(qint32 indice) const
{
    const auto [dossier, k] = situer(places_[static_cast<std::size_t>(indice)]);
    QString resultat = dossier->chemin;
    // The root already ends with '/', and adding another would give "//name".
    if (resultat != u"/"_s)
        resultat += u'/';
    return resultat.append(dossier->contenu->nom(k));
}

ElementMetadonnees IndexMaison::Instantane::element(qint32 indice) const
{
    static const QMimeDatabase types;
    const quint32 place = places_[static_cast<std::size_t>(indice)];
    const auto [dossier, k] = situer(place);
    const Contenu::Nom &nom = dossier->contenu->noms[static_cast<std::size_t>(k)];
    ElementMetadonnees element;
    element.chemin = chemin(indice);
    element.nom = dossier->contenu->nom(k).toString();
    // The type is deduced from the name alone, so the file is not opened and may have disappeared
    // since the walk.
    element.typeContenu = nom.estDossier ? u"inode/directory"_s
                                         : types.mimeTypeForFile(*element.nom, QMimeDatabase::MatchExtension).name();
    element.dernierUsage = QDateTime::fromMSecsSinceEpoch(usages_[place], QTimeZone::utc());
    return element;
}

// --- Requête ---

class IndexMaison::Requete final : public QObject, public RequeteMetadonnees
{
public:
    Requete(QStringList motsPlies, qsizetype elementsPrepares, Avis avis)
        : mots_(std::move(motsPlies))
        , elementsPrepares_(elementsPrepares)
        , avis_(std::move(avis))
    {
        QObject::connect(&recherche_, &QFutureWatcherBase::finished, this, [this] { recevoir(); });
    }

    ~Requete() override { arreter(); }

    // Called at once when an index exists, otherwise by the index's recevoir once the walk in
    // progress ends. The snapshot is kept because the ranks found have meaning only in it.
    void lancer(std::shared_ptr<const Instantane> instantane)
    {
        if (arretee_)
            return;
        instantane_ = std::move(instantane);
        if (!instantane_) {
            // Aucun index n'a pu se faire : la requête finit sans rien, au tour suivant.
            QMetaObject::invokeMethod(
                this, [this] { finir(); }, Qt::QueuedConnection);
            return;
        }
        // The task captures copies and never the request, which can be destroyed while the search
        // is running. The first elements are prepared there too, sparing the receiving thread
        // their type lookup.
        recherche_.setFuture(
            enArrierePlan<Reponse>([instantane = instantane_, mots = mots_, prepares = elementsPrepares_] {
                Reponse reponse;
                reponse.trouves = instantane->chercher(mots);
                const qsizetype nombre = std::min<qsizetype>(prepares, static_cast<qsizetype>(reponse.trouves.size()));
                reponse.prepares.reserve(nombre);
                for (qsizetype i = 0; i < nombre; ++i)
                    reponse.prepares.append(instantane->element(reponse.trouves[static_cast<std::size_t>(i)]));
                return reponse;
            }));
    }

    QList<ElementMetadonnees> resultats(qsizetype premiers) const override
    {
        QList<ElementMetadonnees> resultats;
        if (!instantane_)
            return resultats;
        const qsizetype nombre = std::min<qsizetype>(premiers, static_cast<qsizetype>(reponse_.trouves.size()));
        // Takes the prepared elements first and builds the rest on demand: for 50 requested, 80
        // found and 20 prepared, 20 are taken and 30 built. Before the answer arrives, the list is
        // empty.
        resultats = reponse_.prepares.first(std::min(nombre, reponse_.prepares.size()));
        resultats.reserve(nombre);
        for (qsizetype i = resultats.size(); i < nombre; ++i)
            resultats.append(instantane_->element(reponse_.trouves[static_cast<std::size_t>(i)]));
        return resultats;
    }

    void arreter() override
    {
        // The search already under way is not interrupted: its result is simply no longer
        // received. The flag also stops a finir already queued by lancer.
        arretee_ = true;
        recherche_.disconnect(this);
    }

private:
    void recevoir()
    {
        if (arretee_)
            return;
        try {
            // result() rethrows what the search threw. The request then ends with an empty answer,
            // so that whoever is waiting is still told.
            reponse_ = recherche_.result();
        } catch (const std::exception &erreur) {
            qCCritical(corvane::Journal::barre, "Recherche dans l'index impossible : %s", erreur.what());
            reponse_ = {};
        }
        finir();
    }

    void finir()
    {
        if (arretee_)
            return;
        // L'avis en dernier : il peut détruire la requête.
        const auto fin = avis_.fin;
        if (fin)
            fin();
    }

    // Les indices trouvés, et les premiers déjà mis en forme.
    struct Reponse
    {
        std::vector<qint32> trouves;
        QList<ElementMetadonnees> prepares;
    };

    QStringList mots_;
    qsizetype elementsPrepares_;
    Avis avis_;
    bool arretee_ = false;
    std::shared_ptr<const Instantane> instantane_;
    Reponse reponse_;
    QFutureWatcher<Reponse> recherche_;
};

// --- Index ---

IndexMaison::IndexMaison(Planificateur &planificateur, QObject *parent)
    : IndexMaison(planificateur, Reglages{}, parent)
{}

IndexMaison::IndexMaison(Planificateur &planificateur, Reglages reglages, QObject *parent)
    : QObject(parent)
    , planificateur_(planificateur)
    , reglages_(std::move(reglages))
{
    if (reglages_.maison.isEmpty())
        reglages_.maison = QDir::homePath();
    // Without a trailing '/', the path can be joined to names by adding a single one.
    reglages_.maison = QDir::cleanPath(reglages_.maison);
    connect(&parcours_, &QFutureWatcherBase::finished, this, [this] {
        std::shared_ptr<const Instantane> instantane;
        try {
            instantane = parcours_.result();
        } catch (const std::exception &erreur) {
            qCCritical(corvane::Journal::barre, "Indexation de la maison impossible : %s", erreur.what());
        }
        // Also called with a null pointer after a failure: the previous index stays in use,
        // waiting requests are released and the next walk is still planned.
        recevoir(std::move(instantane));
    });
}

IndexMaison::~IndexMaison()
{
    // The walk is not waited for: it keeps its own references to the flag and the previous index,
    // and stops before the next folder once the flag is raised.
    planificateur_.annuler(prochain_);
    parcours_.disconnect(this);
    if (arret_)
        arret_->store(true);
}

void IndexMaison::demarrerIndexation()
{
    if (demarre_)
        return;
    demarre_ = true;
    parcourir();
}

void IndexMaison::parcourir()
{
    prochain_ = 0;
    arret_ = std::make_shared<std::atomic_bool>(false);
    // The current snapshot is lent to the walk for reuse and keeps serving searches until recevoir
    // replaces it.
    parcours_.setFuture(enArrierePlan<std::shared_ptr<const Instantane>>(
        [maison = reglages_.maison, entreesMax = reglages_.entreesMax, arret = arret_, precedent = instantane_] {
            return Instantane::construire(maison, entreesMax, arret.get(), precedent);
        }));
}

void IndexMaison::recevoir(std::shared_ptr<const Instantane> instantane)
{
    if (instantane) {
        instantane_ = std::move(instantane);
        if (!instantane_->lisible())
            qCCritical(corvane::Journal::barre, "Maison illisible pour l'index : %s", qUtf8Printable(reglages_.maison));
        else if (instantane_->tronque())
            qCInfo(corvane::Journal::barre, "Index de la maison borné à %lld entrées",
                   qlonglong(instantane_->taille()));
        Q_EMIT indexe(instantane_->taille());
    }
    // Emptied before the loop, so each request is launched once. The weak pointers skip those
    // their owner has destroyed in the meantime.
    const auto enAttente = std::exchange(enAttente_, {});
    for (const QPointer<Requete> &requete : enAttente) {
        if (requete)
            requete->lancer(instantane_);
    }
    // Planned only once a walk is over, so two walks never overlap; the interval runs from the end
    // of one to the start of the next.
    prochain_ = planificateur_.apres(reglages_.intervalle, [this] { parcourir(); });
}

// The first call also starts the indexing. Returns null while the last index shows an unreadable
// home; a later walk that succeeds lifts this. The caller owns the request, and the index keeps
// only a weak pointer to it while it waits.
std::unique_ptr<RequeteMetadonnees> IndexMaison::demarrer(const QStringList &mots, Avis avis)
{
    demarrerIndexation();
    if (instantane_ && !instantane_->lisible())
        return nullptr;
    QStringList plies;
    for (const QString &mot : mots)
        plies.append(corvane::Correspondance::normaliser(mot));
    // The words went through the same folding as the names; without it, the exact comparison in
    // chercher would miss matches.
    auto requete = std::make_unique<Requete>(std::move(plies), reglages_.elementsPrepares, std::move(avis));
    if (instantane_)
        requete->lancer(instantane_);
    else
        enAttente_.append(requete.get());
    return requete;
}

} // namespace plateforme
