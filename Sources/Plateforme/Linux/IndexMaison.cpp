#include "Plateforme/Linux/IndexMaison.h"

#include "CorvaneCore/Classement/Correspondance.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <QDir>
#include <QFile>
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
    return qint64(instant.tv_sec) * 1000 + instant.tv_nsec / 1'000'000;
}

// Lance `travail` sur le réservoir de fils partagé ; le futur rend son résultat.
template <typename Resultat, typename Travail>
QFuture<Resultat> enArrierePlan(Travail travail)
{
    auto promesse = std::make_shared<QPromise<Resultat>>();
    QFuture<Resultat> futur = promesse->future();
    promesse->start();
    QThreadPool::globalInstance()->start([promesse, travail = std::move(travail)]() mutable {
        try {
            promesse->addResult(travail());
        } catch (...) {
            promesse->setException(std::current_exception());
        }
        promesse->finish();
    });
    return futur;
}

} // namespace

// --- Index figé ---

std::shared_ptr<const IndexMaison::Instantane> IndexMaison::Instantane::construire(const QString &maison,
                                                                                   qsizetype entreesMax,
                                                                                   const std::atomic_bool *arret,
                                                                                   Prevision prevue)
{
    auto index = std::make_shared<Instantane>();
    // Les entrées se rangent au fil du parcours, leurs noms bout à bout dans l'ordre où on les lit :
    // aucune liste intermédiaire ne double l'index pendant qu'il se construit, alors que l'ancien
    // sert encore les requêtes.
    std::vector<Entree> &entrees = index->entrees_;
    // Un peu plus que la dernière fois, pour quelques fichiers nouveaux sans réallouer.
    const auto marge = [](qsizetype n) { return n + n / 32; };
    entrees.reserve(static_cast<std::size_t>(std::min(marge(prevue.entrees), entreesMax)));
    index->noms_.reserve(marge(prevue.caracteres));

    QString racine = QDir::cleanPath(maison);
    index->dossiers_.push_back(racine);
    // En largeur : quand la borne arrête le parcours, ce sont les fichiers les plus profonds qui manquent.
    std::deque<qint32> aParcourir{0};
    bool premier = true;
    while (!aParcourir.empty()) {
        if (arret && arret->load(std::memory_order_relaxed))
            break;
        const qint32 dossier = aParcourir.front();
        aParcourir.pop_front();
        const QString chemin = index->dossiers_[dossier];
        const int descripteur = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR *flux = descripteur >= 0 ? ::fdopendir(descripteur) : nullptr;
        if (!flux) {
            if (descripteur >= 0)
                ::close(descripteur);
            if (premier)
                index->lisible_ = false;
            premier = false;
            continue;
        }
        premier = false;
        const QString prefixe = chemin == u"/"_s ? chemin : chemin + u'/';
        while (const dirent *entree = ::readdir(flux)) {
            if (entree->d_name[0] == '.')
                continue;
            if (static_cast<qsizetype>(entrees.size()) >= entreesMax) {
                index->tronque_ = true;
                break;
            }
            struct stat etat
            {};
            if (::fstatat(descripteur, entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const QString nom = QFile::decodeName(entree->d_name);
            if (nom.size() > std::numeric_limits<quint16>::max())
                continue;
            const bool estDossier = S_ISDIR(etat.st_mode);
            if (estDossier) {
                if (dossierDeDependances(nom))
                    continue;
                const QByteArray marque = QByteArray(entree->d_name) + "/CACHEDIR.TAG";
                if (::faccessat(descripteur, marque.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
                    continue;
            }
            Entree rangee;
            rangee.dernierUsage = std::max(millisecondes(etat.st_atim), millisecondes(etat.st_ctim));
            rangee.dossier = dossier;
            rangee.estDossier = estDossier;
            rangee.application = estDossier ? nom.endsWith(u".app"_s) : nom.endsWith(u".desktop"_s);
            rangee.debutNom = static_cast<qint32>(index->noms_.size());
            rangee.longueurNom = static_cast<quint16>(nom.size());
            index->noms_.append(nom);
            entrees.push_back(rangee);
            if (estDossier) {
                index->dossiers_.push_back(prefixe + nom);
                aParcourir.push_back(static_cast<qint32>(index->dossiers_.size() - 1));
            }
        }
        ::closedir(flux);
        if (index->tronque_)
            break;
    }

    index->noms_.squeeze();
    index->dossiers_.shrink_to_fit();
    entrees.shrink_to_fit();
    // Les noms pliés suivent l'ordre des entrées, que la recherche parcourt d'un trait.
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const Entree &a, const Entree &b) { return a.dernierUsage > b.dernierUsage; });
    index->plies_.reserve(index->noms_.size() + static_cast<qsizetype>(entrees.size()));
    for (Entree &entree : entrees) {
        const QString plie =
            corvane::Correspondance::normaliser(QStringView(index->noms_).mid(entree.debutNom, entree.longueurNom));
        entree.debutPlie = static_cast<qint32>(index->plies_.size());
        entree.longueurPlie = static_cast<qint32>(plie.size());
        index->plies_.append(plie);
        index->plies_.append(u'/');
    }
    index->plies_.squeeze();
    return index;
}

std::vector<qint32> IndexMaison::Instantane::chercher(const QStringList &motsPlies) const
{
    QStringList mots;
    for (const QString &mot : motsPlies) {
        if (!mot.isEmpty())
            mots.append(mot);
    }
    std::vector<qint32> trouves;
    auto garder = [&](qint32 indice) {
        const Entree &entree = entrees_[indice];
        if (entree.application)
            return;
        const QStringView plie = QStringView(plies_).mid(entree.debutPlie, entree.longueurPlie);
        for (const QString &mot : std::as_const(mots)) {
            if (!plie.contains(mot))
                return;
        }
        trouves.push_back(indice);
    };

    if (mots.isEmpty()) {
        for (qint32 i = 0; i < static_cast<qint32>(entrees_.size()); ++i)
            garder(i);
        return trouves;
    }

    // Le mot le plus long est le plus rare : on le cherche d'un trait dans tous les noms, et les autres
    // seulement dans les noms qui le contiennent.
    const QString premier = *std::max_element(mots.cbegin(), mots.cend(),
                                              [](const QString &a, const QString &b) { return a.size() < b.size(); });
    const QStringMatcher chercheur(premier);
    qsizetype position = 0;
    while ((position = chercheur.indexIn(plies_, position)) >= 0) {
        // L'entrée dont le nom commence au plus tard avant la position trouvée.
        const auto suivante = std::upper_bound(entrees_.cbegin(), entrees_.cend(), position,
                                               [](qsizetype p, const Entree &e) { return p < e.debutPlie; });
        const Entree &entree = *std::prev(suivante);
        const qint32 indice = static_cast<qint32>(std::distance(entrees_.cbegin(), suivante) - 1);
        if (position + premier.size() <= entree.debutPlie + entree.longueurPlie)
            garder(indice);
        position = entree.debutPlie + entree.longueurPlie + 1;
    }
    return trouves;
}

QString IndexMaison::Instantane::chemin(qint32 indice) const
{
    const Entree &entree = entrees_[indice];
    const QString &dossier = dossiers_[entree.dossier];
    return (dossier == u"/"_s ? dossier : dossier + u'/') + noms_.mid(entree.debutNom, entree.longueurNom);
}

ElementMetadonnees IndexMaison::Instantane::element(qint32 indice) const
{
    static const QMimeDatabase types;
    const Entree &entree = entrees_[indice];
    ElementMetadonnees element;
    element.chemin = chemin(indice);
    element.nom = noms_.mid(entree.debutNom, entree.longueurNom);
    element.typeContenu = entree.estDossier ? u"inode/directory"_s
                                            : types.mimeTypeForFile(*element.nom, QMimeDatabase::MatchExtension).name();
    element.dernierUsage = QDateTime::fromMSecsSinceEpoch(entree.dernierUsage, QTimeZone::utc());
    return element;
}

// --- Requête ---

class IndexMaison::Requete final : public QObject, public RequeteMetadonnees
{
public:
    Requete(QStringList motsPlies, Avis avis)
        : mots_(std::move(motsPlies))
        , avis_(std::move(avis))
    {
        QObject::connect(&reponse_, &QFutureWatcherBase::finished, this, [this] { recevoir(); });
    }

    ~Requete() override { arreter(); }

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
        reponse_.setFuture(enArrierePlan<std::vector<qint32>>(
            [instantane = instantane_, mots = mots_] { return instantane->chercher(mots); }));
    }

    QList<ElementMetadonnees> resultats(qsizetype premiers) const override
    {
        QList<ElementMetadonnees> resultats;
        if (!instantane_)
            return resultats;
        const qsizetype nombre = std::min<qsizetype>(premiers, static_cast<qsizetype>(trouves_.size()));
        resultats.reserve(nombre);
        for (qsizetype i = 0; i < nombre; ++i)
            resultats.append(instantane_->element(trouves_[i]));
        return resultats;
    }

    void arreter() override
    {
        arretee_ = true;
        reponse_.disconnect(this);
    }

private:
    void recevoir()
    {
        if (arretee_)
            return;
        try {
            trouves_ = reponse_.result();
        } catch (const std::exception &erreur) {
            qCCritical(corvane::Journal::barre, "Recherche dans l'index impossible : %s", erreur.what());
            trouves_.clear();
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

    QStringList mots_;
    Avis avis_;
    bool arretee_ = false;
    std::shared_ptr<const Instantane> instantane_;
    std::vector<qint32> trouves_;
    QFutureWatcher<std::vector<qint32>> reponse_;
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
    reglages_.maison = QDir::cleanPath(reglages_.maison);
    connect(&parcours_, &QFutureWatcherBase::finished, this, [this] {
        std::shared_ptr<const Instantane> instantane;
        try {
            instantane = parcours_.result();
        } catch (const std::exception &erreur) {
            qCCritical(corvane::Journal::barre, "Indexation de la maison impossible : %s", erreur.what());
        }
        recevoir(std::move(instantane));
    });
}

IndexMaison::~IndexMaison()
{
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
    parcours_.setFuture(enArrierePlan<std::shared_ptr<const Instantane>>(
        [maison = reglages_.maison, entreesMax = reglages_.entreesMax, arret = arret_,
         prevue = instantane_ ? instantane_->prevision() : Instantane::Prevision{0, 0}] {
            return Instantane::construire(maison, entreesMax, arret.get(), prevue);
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
    const auto enAttente = std::exchange(enAttente_, {});
    for (const QPointer<Requete> &requete : enAttente) {
        if (requete)
            requete->lancer(instantane_);
    }
    prochain_ = planificateur_.apres(reglages_.intervalle, [this] { parcourir(); });
}

std::unique_ptr<RequeteMetadonnees> IndexMaison::demarrer(const QStringList &mots, Avis avis)
{
    demarrerIndexation();
    if (instantane_ && !instantane_->lisible())
        return nullptr;
    QStringList plies;
    for (const QString &mot : mots)
        plies.append(corvane::Correspondance::normaliser(mot));
    auto requete = std::make_unique<Requete>(std::move(plies), std::move(avis));
    if (instantane_)
        requete->lancer(instantane_);
    else
        enAttente_.append(requete.get());
    return requete;
}

} // namespace plateforme
