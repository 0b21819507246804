// Le nom d'un espace de travail, que la barre demande : le nom tapé, les pages des navigateurs lues puis cochées
// ou décochées à la souris ou au clavier, la confirmation d'un nom déjà pris, l'enregistrement.

#include "Corvane/Barre/ModeleBarre.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <algorithm>

namespace corvane {

// Unfolding also marks the current choice as seen, so an already unfolded list still goes through
// when its choice is not yet marked. Folding never clears vues: pages shown once stay seen.
// pageChoisie_ is left to the callers.
void ModeleBarre::definirPagesDepliees(bool depliees)
{
    const bool changeChoix = depliees && choixPages_ && !choixPages_->vues;
    if (depliees == pagesDepliees_ && !changeChoix)
        return;
    pagesDepliees_ = depliees;
    // Déplier, c'est montrer la liste.
    if (changeChoix)
        choixPages_->vues = true;
    annoncer();
}

void ModeleBarre::basculerPage(const PageSetup &page)
{
    if (!choixPages_)
        return;
    choixPages_->basculer(page);
    annoncer();
}

void ModeleBarre::demanderNom(
    const QString &propose, std::function<std::optional<QString>(const QString &)> existant, LectureOnglets lirePages,
    std::function<void(const QString &, const QList<PageSetup> &, const QStringList &)> enregistrer)
{
    nomExistant_ = std::move(existant);
    lireOnglets_ = std::move(lirePages);
    enregistrerNom_ = std::move(enregistrer);
    aRemplacer_.reset();
    // The mode must be set before chargerPages: tacheLecture drops its result outside naming, and
    // with an empty lireOnglets_ it reaches that test without suspending.
    mode_ = Mode::nommer;
    saisie_ = propose;
    definirSections({});
    // Without this, chargerPages would save the choice of a previous naming and carry it over to
    // the new one.
    effacerPages();
    chargerPages();
    ++ouvertures_;
    annoncer();
}

void ModeleBarre::chargerPages()
{
    // While a read is running choixPages_ is empty; the test then keeps the choice saved by the
    // earlier call, so restarting a read does not lose what was ticked.
    if (choixPages_)
        choixAvantLecture_ = choixPages_;
    if (lecturePages_)
        lecturePages_->annuler();
    choixPages_.reset();
    pageChoisie_.reset();
    annoncer();
    plateforme::Annulation annulation;
    lecturePages_ = annulation;
    tacheLecture(QPointer<ModeleBarre>(this), lireOnglets_, choixAvantLecture_, annulation);
}

// Takes its arguments by value because they must outlive the wait. The model is held weakly, since
// it may be destroyed before the tabs arrive.
QCoro::Task<> ModeleBarre::tacheLecture(QPointer<ModeleBarre> modele, LectureOnglets lire,
                                        std::optional<ChoixPages> avant, plateforme::Annulation annulation)
{
    OngletsNavigateurs::Lecture lecture;
    try {
        if (lire)
            lecture = co_await lire();
    } catch (...) {
        // Une lecture qui échoue ne donne aucune page ; le nommage continue.
    }
    // Checked after the wait, when a newer read may have cancelled this one, the model may be
    // gone, or naming may be over.
    if (annulation.estAnnulee() || !modele || modele->mode_ != Mode::nommer)
        co_return;
    ChoixPages choix = avant ? avant->relue(lecture.pages) : ChoixPages::depuisOnglets(lecture.pages);
    // The list may have been unfolded during the read, when there was no choice to mark as seen.
    if (modele->pagesDepliees_)
        choix.vues = true;
    modele->choixPages_ = std::move(choix);
    modele->choixAvantLecture_.reset();
    modele->navigateursRefuses_ = lecture.nomsRefuses();
    modele->sansLecteurOnglets_ = lecture.sansLecteur;
    modele->lecturePages_.reset();
    modele->annoncer();
}

void ModeleBarre::effacerPages()
{
    if (lecturePages_) {
        lecturePages_->annuler();
        lecturePages_.reset();
    }
    choixPages_.reset();
    choixAvantLecture_.reset();
    navigateursRefuses_.clear();
    sansLecteurOnglets_ = false;
    pagesDepliees_ = false;
    pageChoisie_.reset();
    annoncer();
}

void ModeleBarre::validerNom()
{
    const QString nom = saisie_.trimmed();
    const std::optional<QString> existant = nomExistant_ ? nomExistant_(nom) : std::nullopt;
    const EntreeNom decision = EntreeNom::pour(nom, choixPages_, existant, aRemplacer_);
    switch (decision.cas) {
    case EntreeNom::Cas::rien:
        return;
    case EntreeNom::Cas::deplier:
        definirPagesDepliees(true);
        qCInfo(Journal::barre, "pages montrées avant d'enregistrer");
        return;
    case EntreeNom::Cas::confirmer:
        // Remembered so that the next validation passes this name back to EntreeNom::pour as the
        // one already asked about.
        aRemplacer_ = decision.nom;
        annoncer();
        return;
    case EntreeNom::Cas::enregistrer:
        break;
    }
    // These copies come before quitterNommage, which clears the refused browsers, the pages and
    // the callback. Saving then runs with naming over and the bar closed.
    const QStringList refuses = navigateursRefuses_;
    const QList<PageSetup> pages = choixPages_ ? choixPages_->gardees() : QList<PageSetup>();
    auto enregistrer = enregistrerNom_;
    quitterNommage();
    fermerBarre();
    if (enregistrer)
        enregistrer(nom, pages, refuses);
}

void ModeleBarre::quitterNommage()
{
    if (mode_ != Mode::nommer)
        return;
    mode_ = Mode::recherche;
    aRemplacer_.reset();
    nomExistant_ = nullptr;
    enregistrerNom_ = nullptr;
    lireOnglets_ = nullptr;
    effacerPages();
    saisie_.clear();
    recomposer();
}

void ModeleBarre::basculerAuClavier()
{
    if (mode_ != Mode::nommer || !choixPages_)
        return;
    // With no valid row chosen, the key folds or unfolds the list instead.
    if (pageChoisie_ && *pageChoisie_ >= 0 && *pageChoisie_ < choixPages_->pages.size()) {
        choixPages_->basculer(choixPages_->pages[*pageChoisie_]);
        annoncer();
        return;
    }
    basculerDepliage();
}

void ModeleBarre::deplacerDansLesPages(int pas)
{
    if (mode_ != Mode::nommer || !choixPages_ || choixPages_->pages.isEmpty())
        return;
    const int n = int(choixPages_->pages.size());
    // The first step down only opens the list and lands on row 0, whatever the size of pas.
    if (pas >= 1 && !pagesDepliees_) {
        definirPagesDepliees(true);
        pageChoisie_ = 0;
        annoncer();
        return;
    }
    if (!pageChoisie_) {
        if (pas >= 1) {
            pageChoisie_ = 0;
            annoncer();
        }
        return;
    }
    // Computed in 64 bits so the sum cannot overflow. With 3 pages, row 2 plus 1 gives 3, held at
    // 2; row 0 minus 1 gives -1, which leaves the list with no row chosen.
    const qint64 voulue = qint64(*pageChoisie_) + pas;
    if (voulue < 0)
        pageChoisie_.reset();
    else
        pageChoisie_ = int(std::min<qint64>(voulue, n - 1));
    annoncer();
}

void ModeleBarre::basculerDepliage()
{
    if (!choixPages_ || choixPages_->pages.isEmpty())
        return;
    definirPagesDepliees(!pagesDepliees_);
    // A row left chosen in a folded list would still be toggled by basculerAuClavier.
    if (!pagesDepliees_)
        pageChoisie_.reset();
    annoncer();
}

} // namespace corvane
