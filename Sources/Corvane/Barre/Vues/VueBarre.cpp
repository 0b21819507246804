#include "Corvane/Barre/Vues/VueBarre.h"

#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/PiedsBarre.h"
#include "Corvane/Barre/Vues/RecapitulatifPages.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Barre/Vues/VueConversation.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QAccessible>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {

namespace {

int entier(double hauteur)
{
    return int(std::lround(hauteur));
}

} // namespace

VueBarre::Contenu VueBarre::contenu(const ModeleBarre &modele)
{
    if (modele.mode() == ModeleBarre::Mode::conversation && modele.conversation())
        return Contenu::conversation;
    if (modele.mode() == ModeleBarre::Mode::nommer)
        return Contenu::nommer;
    if (!modele.sections().isEmpty())
        return Contenu::resultats;
    return Contenu::aucun;
}

double VueBarre::hauteur(Emplacement emplacement, const ModeleBarre &modele)
{
    constexpr double sousLaSaisie = Mesures::rangeeSaisie + Mesures::separateur;
    switch (emplacement) {
    case Emplacement::resultats:
        return Mesures::hauteurListe(modele.sections());
    case Emplacement::piedBarre:
    case Emplacement::piedNommer:
        return Mesures::pied;
    case Emplacement::conversation:
        return Mesures::hauteur(modele) - sousLaSaisie;
    case Emplacement::recapitulatif:
        // Son en-tête, et la liste des pages quand elle est dépliée.
        return Mesures::hauteur(modele) - sousLaSaisie - Mesures::separateur - Mesures::pied;
    }
    return 0;
}

VueBarre::VueBarre(ModeleBarre &modele, QWidget *parent)
    : QWidget(parent)
    , modele_(modele)
    , saisie_(new ChampSaisie(modele, this))
{
    // Les couleurs de la charte avant que les textes ne prennent les leurs.
    CharteReglages::habiller(this);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->setSizeConstraint(QLayout::SetNoConstraint);
    sousLaSaisie_ = separateur();
    sousLesResultats_ = separateur();
    sousLeRecapitulatif_ = separateur();
    colonne->addWidget(saisie_);
    colonne->addWidget(sousLaSaisie_);
    for (const Emplacement e : {Emplacement::resultats, Emplacement::conversation, Emplacement::recapitulatif}) {
        places_.insert(e, new QWidget(this));
        colonne->addWidget(places_[e]);
    }
    colonne->addWidget(sousLesResultats_);
    colonne->addWidget(sousLeRecapitulatif_);
    for (const Emplacement e : {Emplacement::piedBarre, Emplacement::piedNommer}) {
        places_.insert(e, new QWidget(this));
        colonne->addWidget(places_[e]);
    }
    // Cadrée en haut : ce qui reste de la hauteur est vide.
    colonne->addStretch(1);

    connect(&modele, &ModeleBarre::change, this, &VueBarre::actualiser);
    connect(&modele, &ModeleBarre::conversationChangee, this, &VueBarre::actualiser);
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &VueBarre::actualiser);
    actualiser();
}

QFrame *VueBarre::separateur()
{
    auto *trait = new QFrame(this);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Plain);
    trait->setFixedHeight(int(Mesures::separateur));
    trait->setForegroundRole(QPalette::Mid);
    return trait;
}

void VueBarre::occuper(Emplacement emplacement, QWidget *vue)
{
    QWidget *avant = places_.value(emplacement);
    auto *colonne = static_cast<QVBoxLayout *>(layout());
    vue->setParent(this);
    // L'élément de mise en page de l'ancienne vue nous revient.
    delete colonne->replaceWidget(avant, vue);
    places_.insert(emplacement, vue);
    delete avant;
    actualiser();
}

void VueBarre::garnir(const Garniture &garniture)
{
    occuper(Emplacement::resultats, new vues::VueResultats(modele_, garniture.icones, garniture.accessibilite));
    occuper(Emplacement::piedBarre, new vues::PiedBarre(modele_, garniture.accessibilite));
    occuper(Emplacement::conversation,
            new vues::VueConversation(modele_, garniture.horloge, garniture.planificateur, garniture.espace));
    occuper(Emplacement::recapitulatif, new vues::RecapitulatifPages(modele_));
    occuper(Emplacement::piedNommer, new vues::PiedNommer(modele_));
}

void VueBarre::prechauffer(const QList<Adresse> &applis)
{
    // Chaque étape à son tour de boucle : ensemble, elles retiendraient la boucle des dizaines de millisecondes, et
    // une frappe ou un texte rapide qui arrive passe entre deux.
    QList<std::function<void()>> etapes;
    if (auto *liste = qobject_cast<vues::VueResultats *>(places_.value(Emplacement::resultats))) {
        etapes = liste->etapesPrechauffage();
        etapes.append([liste, applis] { liste->prechaufferIcones(applis); });
    }
    // Qt fait l'interface d'accessibilité d'un widget à sa première apparition, même sans lecteur d'écran :
    // celles de ce que la première liste montre sont faites ici.
    etapes.append([this] {
        QAccessible::queryAccessibleInterface(this);
        for (QWidget *vue : findChildren<QWidget *>())
            QAccessible::queryAccessibleInterface(vue);
    });
    // Le pied paraît avec la première liste.
    etapes.append([this] {
        QWidget cache(this);
        cache.hide();
        vues::prechaufferPied(cache);
    });
    // Les lettres tapées, dans la police du champ : l'invitation, réduite pour tenir, ne les a pas tirées.
    etapes.append([this] { vues::StyleBarre::prechaufferGlyphes({saisie_->champ().font()}); });
    parTours(std::move(etapes));
}

void VueBarre::parTours(QList<std::function<void()>> etapes)
{
    if (etapes.isEmpty())
        return;
    etapes.takeFirst()();
    QTimer::singleShot(0, this, [this, reste = std::move(etapes)]() mutable { parTours(std::move(reste)); });
}

void VueBarre::repeter()
{
    if (modele_.mode() != ModeleBarre::Mode::recherche || !modele_.saisie().isEmpty())
        return;
    // Une lettre fréquente : la liste qu'elle montre passe par presque toutes les sections. Le classement
    // reprend au passage ses données et son code.
    const QString lettre = QStringLiteral("e");
    const QList<SectionResultats> sections = modele_.sectionsPour(lettre);
    if (sections.isEmpty())
        return;
    if (auto *liste = qobject_cast<vues::VueResultats *>(places_.value(Emplacement::resultats))) {
        liste->repeter(sections);
        liste->prechaufferDessins(modele_.commandesPour(lettre));
    }
    if (auto *pied = qobject_cast<vues::PiedBarre *>(places_.value(Emplacement::piedBarre)))
        pied->repeter(sections.first().resultats.first(), QSize(largeur, entier(Mesures::pied)));
}

void VueBarre::actualiser()
{
    const Contenu c = contenu(modele_);
    setFixedSize(largeur, entier(Mesures::hauteur(modele_)));
    saisie_->actualiser();

    const auto montrer = [&](Emplacement e, bool visible) {
        QWidget *place = places_.value(e);
        if (visible)
            place->setFixedHeight(entier(hauteur(e, modele_)));
        place->setVisible(visible);
    };
    sousLaSaisie_->setVisible(c != Contenu::aucun);
    montrer(Emplacement::resultats, c == Contenu::resultats);
    sousLesResultats_->setVisible(c == Contenu::resultats);
    montrer(Emplacement::piedBarre, c == Contenu::resultats);
    montrer(Emplacement::conversation, c == Contenu::conversation);
    // Un système qui ne lit aucun onglet : rien n'y est dit des pages.
    const bool pages = c == Contenu::nommer && modele_.ongletsLisibles();
    montrer(Emplacement::recapitulatif, pages);
    sousLeRecapitulatif_->setVisible(pages);
    montrer(Emplacement::piedNommer, c == Contenu::nommer);
}

} // namespace corvane
