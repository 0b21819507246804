#pragma once

#include "CorvaneCore/Applis/ElementAppli.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "Plateforme/CatalogueApplications.h"
#include "Plateforme/Horloge.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace corvane {

// Le catalogue des applications tel que la barre le montre : la dernière liste lue, relue en arrière-plan
// quand elle a une minute ou que la langue a changé. La barre compose avec la liste du moment et n'attend
// jamais. Fil principal.
class SourceApplis : public QObject
{
    Q_OBJECT

public:
    // Lit le catalogue dans une langue, hors du fil principal : elle ne touche à rien du détenteur.
    using Lecture = std::function<QList<ElementAppli>(LangueInterface langue)>;

    static constexpr std::chrono::seconds fraicheur{60};

    SourceApplis(const plateforme::Horloge &horloge, Lecture lecture, QObject *parent = nullptr);

    // Les applications que déclare le bureau (ses entrées), seules : les dossiers de paquets d'applications de
    // l'autre système n'existent pas ici. Le catalogue doit vivre aussi longtemps que le programme.
    static Lecture lectureDuSysteme(const plateforme::CatalogueApplications &catalogue);

    const QList<ElementAppli> &applis() const { return applis_; }
    std::optional<QDateTime> derniereLecture() const { return derniereLecture_; }
    std::optional<LangueInterface> langueLue() const { return langueLue_; }
    bool lectureEnCours() const { return lectureEnCours_; }

    // Relit le catalogue quand aucune lecture n'a encore abouti, que la langue diffère de celle de la
    // dernière lecture, ou qu'elle a une minute ; rien pendant une lecture.
    void rafraichirSiBesoin(LangueInterface langue);

Q_SIGNALS:
    // Après chaque liste rangée, même quand elle n'a pas changé.
    void listeRangee();

private:
    void recevoir(QList<ElementAppli> applis, LangueInterface langue);

    const plateforme::Horloge &horloge_;
    Lecture lecture_;
    QList<ElementAppli> applis_;
    std::optional<QDateTime> derniereLecture_;
    // L'âge de la liste se compte sur l'horloge qui ne recule pas, veille comprise.
    plateforme::Duree instantLecture_{};
    std::optional<LangueInterface> langueLue_;
    bool lectureEnCours_ = false;
};

} // namespace corvane
