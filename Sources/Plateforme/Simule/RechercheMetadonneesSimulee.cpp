/*
 * Plays file searches over an in-memory list, with notices sent by hand. `demarrer` gives the
 * caller a request that owns its state, while the search keeps only a weak reference to it, so
 * dropping the request ends its notices. `progresser` and `finir` both go through `prevenir`,
 * which calls the matching notice of each live request. Results are computed when asked for, from
 * the current list, and do not depend on which notices were sent.
 */
#include "Plateforme/Simule/RechercheMetadonneesSimulee.h"

#include "CorvaneCore/Fondations/Correspondance.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plateforme {

const QStringList RechercheMetadonneesSimulee::typesApplications{u"application/x-desktop"_s,
                                                                 u"com.apple.application-bundle"_s};

// Refers back to the search for its files and log, so `resultats` needs the search to be alive.
// Stopping touches only the shared state.
class RechercheMetadonneesSimulee::Requete final : public RequeteMetadonnees
{
public:
    Requete(RechercheMetadonneesSimulee &recherche, std::shared_ptr<Etat> etat)
        : recherche_(recherche)
        , etat_(std::move(etat))
    {}
    ~Requete() override { arreter(); }

    QList<ElementMetadonnees> resultats(qsizetype premiers) const override
    {
        recherche_.releves.append(premiers);
        QStringList mots;
        for (const QString &mot : std::as_const(etat_->mots))
            mots.append(corvane::Correspondance::normaliser(mot));
        QList<ElementMetadonnees> trouves;
        for (const ElementMetadonnees &fichier : std::as_const(recherche_.fichiers)) {
            if (fichier.typeContenu && typesApplications.contains(*fichier.typeContenu))
                continue;
            // Without a name, the last path segment serves: "/home/simule/notes.txt" gives
            // "notes.txt". With no slash, lastIndexOf gives -1 and the whole path is kept.
            const QString nom = corvane::Correspondance::normaliser(
                fichier.nom.value_or(fichier.chemin.mid(fichier.chemin.lastIndexOf(u'/') + 1)));
            // Each word must appear somewhere in the name, in whatever order; an empty word list
            // matches every remaining file.
            if (std::all_of(mots.cbegin(), mots.cend(), [&](const QString &mot) { return nom.contains(mot); }))
                trouves.append(fichier);
        }
        // Most recently used first. A missing date becomes an invalid QDateTime, which Qt orders
        // before valid ones, so undated files come last; ties keep the order of `fichiers`.
        std::stable_sort(trouves.begin(), trouves.end(), [](const auto &a, const auto &b) {
            return a.dernierUsage.value_or(QDateTime()) > b.dernierUsage.value_or(QDateTime());
        });
        return trouves.mid(0, premiers);
    }

    void arreter() override { etat_->arretee = true; }

private:
    RechercheMetadonneesSimulee &recherche_;
    std::shared_ptr<Etat> etat_;
};

std::unique_ptr<RequeteMetadonnees> RechercheMetadonneesSimulee::demarrer(const QStringList &mots, Avis avis)
{
    // Logged before the refusal, so refused requests appear in the list too.
    requetes.append(mots);
    if (refuser)
        return nullptr;
    auto etat = std::make_shared<Etat>(Etat{mots, std::move(avis), false});
    etats_.push_back(etat);
    return std::make_unique<Requete>(*this, std::move(etat));
}

void RechercheMetadonneesSimulee::progresser()
{
    prevenir(false);
}

void RechercheMetadonneesSimulee::finir()
{
    prevenir(true);
}

void RechercheMetadonneesSimulee::prevenir(bool fin)
{
    // Un avis peut arrêter sa requête ou en lancer une autre : on parcourt une copie, et chaque état reste
    // vivant le temps de son avis.
    const auto etats = etats_;
    for (const auto &faible : etats) {
        const auto etat = faible.lock();
        // Checked at each request's turn: one stopped by an earlier notice in this pass gets none.
        // One started during the pass is not in the copy and waits for the next.
        if (!etat || etat->arretee)
            continue;
        const auto avis = fin ? etat->avis.fin : etat->avis.progression;
        if (avis)
            avis();
    }
    // Only dropped or stopped requests leave the list. A finished one stays, still counted by
    // `requetesEnCours` and open to further notices.
    std::erase_if(etats_, [](const auto &faible) {
        const auto etat = faible.lock();
        return !etat || etat->arretee;
    });
}

int RechercheMetadonneesSimulee::requetesEnCours() const
{
    return static_cast<int>(std::count_if(etats_.cbegin(), etats_.cend(), [](const auto &faible) {
        const auto etat = faible.lock();
        return etat && !etat->arretee;
    }));
}

} // namespace plateforme
