#pragma once

#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Classement/ClassementPages.h"
#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/Navigateurs.h"
#include "CorvaneCore/Pages/SourcePages.h"
#include "Plateforme/DossiersNavigateurs.h"
#include "Plateforme/Horloge.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace corvane {

// Les pages web lues dans les favoris et l'historique des navigateurs, et l'état de la lecture de chacun
// (que montre la page de réglages des pages web). Relues en arrière-plan quand elles ont cinq minutes ou
// que les sources allumées ont changé, ou sur demande. Fil principal.
class SourcePagesWeb : public QObject
{
    Q_OBJECT

public:
    // Lit les pages des sources à la date donnée, hors du fil principal : elle ne touche à rien du détenteur.
    using Lecture = std::function<LecturePages(const QSet<SourcePages> &sources, const QDateTime &maintenant)>;

    static constexpr std::chrono::seconds fraicheur{300};

    // `dossiers` : les navigateurs de ce système, leurs noms et leurs dossiers, que la page des réglages montre ;
    // sans eux, les deux navigateurs sous leurs noms de toujours et sans dossier. Ils doivent vivre plus longtemps
    // que la source.
    SourcePagesWeb(const Preferences &preferences, const plateforme::Horloge &horloge, Lecture lecture,
                   const plateforme::DossiersNavigateurs *dossiers = nullptr, QObject *parent = nullptr);

    // Les navigateurs dans les dossiers que le système leur donne ; la lecture garde ce que chaque historique a
    // donné, et ne recopie que ceux qui ont changé. Les dossiers doivent vivre aussi longtemps que le programme.
    static Lecture lectureDesNavigateurs(const plateforme::DossiersNavigateurs &dossiers);

    // Les préférences où se lisent les sources allumées (la page des réglages y écrit les siennes).
    const Preferences &preferences() const { return preferences_; }
    const QList<ElementPage> &pages() const { return preparees_->pages(); }
    // Les mêmes pages, préparées pour le classement dans la tâche de lecture : rien de ce travail ne
    // tombe sur le fil principal.
    std::shared_ptr<const Classement::PagesPreparees> pagesPreparees() const { return preparees_; }
    const std::map<Navigateur, EtatNavigateur> &etats() const { return etats_; }
    // Les navigateurs que ce système peut avoir, dans l'ordre de toujours.
    QList<Navigateur> navigateurs() const;
    // Le navigateur lu sous ce nom de famille : son nom (« Chromium » à la place de Chrome), son dossier.
    QString nom(Navigateur navigateur) const;
    QString dossier(Navigateur navigateur) const;
    std::optional<QDateTime> derniereLecture() const { return derniereLecture_; }
    std::optional<QSet<SourcePages>> sourcesLues() const { return sourcesLues_; }
    bool lectureEnCours() const { return lectureEnCours_; }
    bool relireEnsuite() const { return relireEnsuite_; }
    bool figee() const { return figee_; }
    // Une lecture a été rangée.
    bool estPrete() const { return derniereLecture_.has_value(); }

    // Relit les pages quand la dernière lecture a cinq minutes ou d'autres sources, ou tout de suite avec
    // `forcer`. Pendant une lecture, la demande devient au plus une relecture qui suivra, quand les
    // sources voulues diffèrent de celles de la lecture en cours.
    void rafraichirSiBesoin(bool forcer = false);
    // Pour le mode de vérification : ces états, et plus aucune lecture.
    void figer(std::map<Navigateur, EtatNavigateur> etats);

Q_SIGNALS:
    void etatsChanges();
    // Après chaque lecture rangée, même quand les pages n'ont pas changé.
    void lectureRangee();

private:
    QSet<SourcePages> sourcesVoulues() const;
    struct Recue
    {
        LecturePages lecture;
        std::shared_ptr<const Classement::PagesPreparees> preparees;
    };
    void recevoir(Recue recue, QSet<SourcePages> sources);

    const Preferences &preferences_;
    const plateforme::Horloge &horloge_;
    Lecture lecture_;
    const plateforme::DossiersNavigateurs *dossiers_;
    std::shared_ptr<const Classement::PagesPreparees> preparees_ = std::make_shared<Classement::PagesPreparees>();
    std::map<Navigateur, EtatNavigateur> etats_;
    std::optional<QDateTime> derniereLecture_;
    // L'âge des pages se compte sur l'horloge qui ne recule pas, veille comprise.
    plateforme::Duree instantLecture_{};
    std::optional<QSet<SourcePages>> sourcesLues_;
    // Les sources de la lecture qui tourne.
    QSet<SourcePages> sourcesEnLecture_;
    bool lectureEnCours_ = false;
    bool relireEnsuite_ = false;
    bool figee_ = false;
};

} // namespace corvane
