// Les icônes du bureau : enregistrer leurs places, les remettre, les aligner sur la grille.

#include "Corvane/Fenetres/RangeurFenetres.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHash>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Problems given here do not mark the report as failed; remettreIconesSeules sets echec on the
// result itself.
RangeurFenetres::Rapport rapportBureau(QString titre, QStringList lignes, QStringList problemes)
{
    return RangeurFenetres::Rapport{std::move(titre), std::move(lignes), std::move(problemes), false};
}

// Rien ne s'est fait ; le problème dit pourquoi quand il y en a un.
RangeurFenetres::Rapport echecBureau(QString titre, QStringList problemes = {})
{
    return RangeurFenetres::Rapport{std::move(titre), {}, std::move(problemes), false, true};
}

QString ligneMasquees()
{
    return Localisation::texte(u"Les icônes du bureau sont masquées en ce moment : leur place est rangée quand même.");
}

// Un nouvel enregistrement remplace celui des mêmes écrans et passe en fin de liste.
void remplacerPourCesEcrans(QList<PlaceIcones> &liste, const PlaceIcones &nouvelle)
{
    // Removing every match before appending leaves a single recording for this set of screens: [A,
    // B] with a new A' for the screens of A becomes [B, A'].
    liste.removeIf([&nouvelle](const PlaceIcones &place) { return place.memesEcrans(nouvelle.ecrans); });
    liste.append(nouvelle);
}

} // namespace

QString RangeurFenetres::texte(const ProblemeBureau &probleme)
{
    using Sorte = ProblemeBureau::Sorte;
    // The reading and placing kinds share the texts for a refused permission, an unavailable
    // Finder and an unsupported desktop. An echec breaks out of the inner switch to one of the two
    // texts that carry the number, so echec(-1703) while reading ends in "(erreur -1703)".
    switch (probleme.sorte) {
    case Sorte::lecture:
    case Sorte::finder:
        switch (probleme.erreur.sorte) {
        case FinderBureau::Erreur::Sorte::autorisationRefusee:
            return Localisation::texte(u"Pimlet n'a pas l'autorisation de piloter le Finder. Ouvrez Réglages "
                                       u"Système, Confidentialité et sécurité, Automatisation, puis cochez Finder "
                                       u"sous Pimlet.");
        case FinderBureau::Erreur::Sorte::finderIndisponible:
            return Localisation::texte(u"Le Finder ne répond pas : réessayez dans un instant.");
        case FinderBureau::Erreur::Sorte::nonPropose:
            return Localisation::texte(u"Ce bureau n'offre aucun moyen de ranger ses icônes.");
        case FinderBureau::Erreur::Sorte::echec:
            break;
        }
        if (probleme.sorte == Sorte::lecture)
            return Localisation::texte(u"Le Finder n'a pas pu lire les icônes du bureau (erreur %1).")
                .arg(probleme.erreur.code);
        return Localisation::texte(u"Le Finder n'a pas pu placer les icônes (erreur %1).").arg(probleme.erreur.code);
    case Sorte::triImpose:
        return Localisation::texte(u"Le Finder trie votre bureau (« Trier par » : %1) et remettrait son ordre. "
                                   u"Choisissez « Aucun » ou « Aligner sur la grille » dans Présentation, Afficher "
                                   u"les options de présentation.")
            .arg(probleme.tri);
    case Sorte::piles:
        return Localisation::texte(u"Les piles du bureau sont activées : macOS place lui-même les icônes. Pour les "
                                   u"ranger une à une, désactivez-les (clic droit sur le bureau, « Utiliser les "
                                   u"piles »).");
    }
    return {};
}

QString RangeurFenetres::ligneEmpilees(qint64 nombre)
{
    return Localisation::texte(u"Plus de place sur l'écran : icônes empilées dans la dernière case : %1").arg(nombre);
}

// Takes a snapshot without moving anything. Piles are the one desktop state that refuses it, since
// the positions would then be those macOS chose.
QCoro::Task<std::variant<PlaceIcones, RangeurFenetres::ProblemeBureau>> RangeurFenetres::releverIcones()
{
    auto lecture = finder_.lire();
    if (const auto *erreur = std::get_if<FinderBureau::Erreur>(&lecture))
        co_return ProblemeBureau::lecture(*erreur);
    const FinderBureau::Lecture &bureau = std::get<FinderBureau::Lecture>(lecture);
    // Un tri imposé ou des icônes masquées n'empêchent pas de noter les places.
    if (finder_.etat(bureau.arrangement).piles)
        co_return ProblemeBureau::piles();
    // The current screens are stored with the positions, because they decide later which recording
    // is replaced or chosen. For an icon, the name and position are kept, so restoring can match
    // it by name alone.
    PlaceIcones places;
    places.ecrans = decrire_.decrire();
    places.enregistreeLe = horloge_.maintenant();
    for (const IconeBureau &icone : bureau.icones)
        places.icones.append(PlaceIcone{icone.nom, icone.position});
    co_return places;
}

// Prepares what is needed before moving icons, and is stricter than releverIcones: a forced sort
// refuses too, since the Finder would put its own order back. Piles are tested first, so when both
// are active the user is told about the piles. Hidden icons do not refuse; they just set masque.
std::variant<RangeurFenetres::Bureau, RangeurFenetres::ProblemeBureau> RangeurFenetres::lireBureau()
{
    auto lecture = finder_.lire();
    if (const auto *erreur = std::get_if<FinderBureau::Erreur>(&lecture))
        return ProblemeBureau::lecture(*erreur);
    FinderBureau::Lecture &lu = std::get<FinderBureau::Lecture>(lecture);
    const EtatBureauFinder etat = finder_.etat(lu.arrangement);
    if (etat.piles)
        return ProblemeBureau::piles();
    if (etat.triImpose)
        return ProblemeBureau::triImpose(*etat.triImpose);

    Bureau bureau;
    const QList<EcranDecrit> ecrans = decrire_.decrire();
    // The main screen is recognised by a frame whose top left corner is at (0, 0), not by its
    // rank: with frames starting at (-1920, 0) and (0, 0), the second is taken. If none matches,
    // the first screen serves; with no screen at all, the zone keeps its default value.
    const auto principal = std::find_if(ecrans.cbegin(), ecrans.cend(),
                                        [](const EcranDecrit &ecran) { return ecran.cadre.topLeft() == QPointF(); });
    if (principal != ecrans.cend())
        bureau.zone = principal->cadreUtile;
    else if (!ecrans.isEmpty())
        bureau.zone = ecrans.first().cadreUtile;
    // Le pas que montrent les icônes en place l'emporte ; les décalages restent ceux des réglages.
    bureau.pas = finder_.pasParDefaut();
    // The positions must be collected before lu.icones is moved into the result below, as the list
    // can't be relied on after that.
    QList<QPointF> points;
    points.reserve(lu.icones.size());
    for (const IconeBureau &icone : std::as_const(lu.icones))
        points.append(icone.position);
    // When no step can be measured, the one from the settings stays whole. When one can, say 100
    // wide and 110 high, those two values replace the settings' own and the other members are
    // kept.
    if (const std::optional<PasGrille> mesure = PasGrille::mesure(points)) {
        bureau.pas.largeur = mesure->largeur;
        bureau.pas.hauteur = mesure->hauteur;
    }
    bureau.icones = std::move(lu.icones);
    bureau.masque = etat.iconesMasquees;
    return bureau;
}

// Moves just the icons that are not yet at their target and returns how many are in place in
// total. With 10 positions of which 7 already match, 3 are sent; if the Finder places 2 of them,
// the result is 7 + 2 = 9.
std::variant<int, RangeurFenetres::ProblemeBureau> RangeurFenetres::poser(const QList<PlaceIcone> &positions,
                                                                          const QList<IconeBureau> &icones)
{
    // À nom répété, la première icône dans l'ordre du bureau décide.
    QHash<QString, QPointF> presentes;
    // The contains test is what keeps the first icon: QHash::insert would overwrite its position
    // with that of a later icon of the same name.
    for (const IconeBureau &icone : icones)
        if (!presentes.contains(icone.nom))
            presentes.insert(icone.nom, icone.position);
    QList<PlaceIcone> aDeplacer;
    for (const PlaceIcone &place : positions) {
        const auto presente = presentes.constFind(place.nom);
        // The coordinates are compared exactly, whereas the == of QPointF tolerates tiny
        // differences. An icon at 100.2 with a target of 100 is therefore sent. A name not found
        // on the desktop is sent as well, and counts as placed only if the Finder's total includes
        // it.
        if (presente == presentes.cend() || presente->x() != place.position.x() || presente->y() != place.position.y())
            aDeplacer.append(place);
    }
    // Everything already matches, so the Finder is not called; an empty list of positions gives 0
    // here.
    if (aDeplacer.isEmpty())
        return int(positions.size());
    auto placees = finder_.placer(aDeplacer);
    if (const auto *erreur = std::get_if<FinderBureau::Erreur>(&placees))
        return ProblemeBureau::finder(*erreur);
    return int(positions.size() - aDeplacer.size()) + std::get<int>(placees);
}

// Reads the desktop, plans, moves, then turns the figures into lines of text, leaving publication
// to the caller. Both early exits return no line and one problem, so callers can take an empty
// problemes as success.
RangeurFenetres::Restitution RangeurFenetres::restituer(const PlaceIcones &place)
{
    auto lecture = lireBureau();
    if (const auto *probleme = std::get_if<ProblemeBureau>(&lecture))
        return {{}, {texte(*probleme)}};
    // This refers into lecture, which must therefore outlive the last use of bureau further down.
    const Bureau &bureau = std::get<Bureau>(lecture);
    const RestitutionIcones plan =
        RestitutionIcones::planifier(place, bureau.icones, decrire_.decrire(), bureau.zone, bureau.pas);
    auto posees = poser(plan.positions, bureau.icones);
    if (const auto *probleme = std::get_if<ProblemeBureau>(&posees))
        return {{}, {texte(*probleme)}};

    Restitution restitution;
    // These figures come from the plan, not from the Finder's count; a shortfall between the two
    // is told separately as a problem below.
    restitution.lignes.append(Localisation::texte(u"Icônes remises en place : %1 ; nouvelles rangées à la suite : %2")
                                  .arg(plan.remises)
                                  .arg(plan.nouvelles));
    if (plan.disparues > 0)
        restitution.lignes.append(
            Localisation::texte(u"Icônes qui ne sont plus sur le bureau : %1").arg(plan.disparues));
    if (plan.horsEcran > 0)
        restitution.lignes.append(
            Localisation::texte(u"Icônes d'un écran débranché, rangées sur l'écran principal : %1")
                .arg(plan.horsEcran));
    if (plan.empilees > 0)
        restitution.lignes.append(ligneEmpilees(plan.empilees));
    if (bureau.masque)
        restitution.lignes.append(ligneMasquees());
    // Icons already in place count as placed in what poser returns, so the difference is exactly
    // the missing ones: 12 planned and 11 in place give a problem line with 1.
    const qint64 manquees = plan.positions.size() - std::get<int>(posees);
    if (manquees >= 1)
        restitution.problemes.append(Localisation::texte(u"Icônes que le Finder n'a pas pu placer : %1").arg(manquees));
    return restitution;
}

// Wraps releverIcones and reports its failure to the user. An empty result means either that the
// failure has already been shown or that this object is gone; in both cases the caller must stop
// without reporting anything more.
QCoro::Task<std::optional<PlaceIcones>> RangeurFenetres::releverOuDire()
{
    // The object may be destroyed while the coroutine is suspended. The QPointer then becomes
    // null, and it has to be checked after the co_await before any member is touched.
    QPointer<RangeurFenetres> vivant(this);
    auto releve = co_await releverIcones();
    if (!vivant)
        co_return std::nullopt;
    if (const auto *probleme = std::get_if<ProblemeBureau>(&releve)) {
        publierRapport(echecBureau(Localisation::texte(u"Place des icônes non enregistrée"), {texte(*probleme)}));
        montrer();
        co_return std::nullopt;
    }
    co_return std::get<PlaceIcones>(std::move(releve));
}

QCoro::Task<> RangeurFenetres::enregistrerIcones()
{
    QPointer<RangeurFenetres> vivant(this);
    const std::optional<PlaceIcones> places = co_await releverOuDire();
    // This coroutine has its own await, hence its own guard. Missing places need no message, since
    // releverOuDire has already given one.
    if (!vivant || !places)
        co_return;
    const Issue issue =
        modifier([&places](ReglagesFenetres &reglages) { remplacerPourCesEcrans(reglages.iconesSeules, *places); });
    // Gardée pour la session mais pas écrite : le rapport ne la dit pas enregistrée.
    if (issue == Issue::echecEcriture)
        publierRapport(echecBureau(Localisation::texte(u"Place des icônes non enregistrée"),
                                   {Localisation::texte(u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres.")}));
    // Un refus de la lecture seule laisse son propre rapport.
    else if (issue != Issue::refuse)
        publierRapport(rapportBureau(Localisation::texte(u"Place de vos icônes enregistrée"),
                                     {Localisation::texte(u"Icônes du bureau : %1").arg(places->icones.size())}, {}));
    // Runs for all three outcomes, so the report left by a refusal is brought into view too.
    montrer();
}

QCoro::Task<> RangeurFenetres::remettreIconesSeules()
{
    // The choice depends on the screens connected now; having recordings for other screens is not
    // enough to go further.
    const std::optional<PlaceIcones> choisie = PlaceIcones::choisir(reglages().iconesSeules, decrire_.decrire());
    if (!choisie) {
        publierRapport(echecBureau(Localisation::texte(u"Aucune place d'icônes enregistrée pour ces écrans.")));
        montrer();
        co_return;
    }
    // Nothing is awaited in this body, so it has no QPointer guard. Adding a co_await before the
    // members used below would require one, as in enregistrerIcones.
    Restitution restitution = restituer(*choisie);
    const QString titre = restitution.problemes.isEmpty() ? Localisation::texte(u"Icônes remises en place")
                                                          : Localisation::texte(u"Icônes non remises en place");
    RangeurFenetres::Rapport rapport =
        rapportBureau(titre, std::move(restitution.lignes), std::move(restitution.problemes));
    // Son titre dit l'échec dès qu'une icône manque.
    rapport.echec = !rapport.problemes.isEmpty();
    publierRapport(std::move(rapport));
    montrer();
}

QCoro::Task<> RangeurFenetres::rangerBureau(TriBureau tri)
{
    const QString titreRefus = Localisation::texte(u"Bureau non rangé");
    auto lecture = lireBureau();
    if (const auto *probleme = std::get_if<ProblemeBureau>(&lecture)) {
        publierRapport(echecBureau(titreRefus, {texte(*probleme)}));
        montrer();
        co_return;
    }
    const Bureau &bureau = std::get<Bureau>(lecture);
    const QList<PlaceIcone> cibles = GrilleBureau::ranger(bureau.icones, tri, bureau.zone, bureau.pas);
    // The count includes icons that were already aligned: tidying a desktop a second time with the
    // same targets moves nothing and still reports the full number.
    auto posees = poser(cibles, bureau.icones);
    if (const auto *probleme = std::get_if<ProblemeBureau>(&posees)) {
        publierRapport(echecBureau(titreRefus, {texte(*probleme)}));
        montrer();
        co_return;
    }
    const int alignees = std::get<int>(posees);
    qCInfo(Journal::fenetres, "bureau rangé : %d icônes, tri %s", alignees,
           qUtf8Printable(TrisBureau::valeurBrute(tri)));
    QStringList lignes{Localisation::texte(u"Icônes alignées : %1 ; %2").arg(alignees).arg(TrisBureau::libelle(tri))};
    // Targets beyond the number of grid cells are the stacked ones: 50 targets for 48 cells add a
    // line that says 2.
    const qint64 cases = GrilleBureau::cases(bureau.zone, bureau.pas);
    if (cibles.size() > cases)
        lignes.append(ligneEmpilees(cibles.size() - cases));
    if (bureau.masque)
        lignes.append(ligneMasquees());
    publierRapport(rapportBureau(Localisation::texte(u"Bureau rangé"), std::move(lignes), {}));
    montrer();
}

// Restores the icons, then adds the outcome to the report already present instead of publishing a
// separate one. The places are taken by value, so the coroutine owns its copy.
QCoro::Task<> RangeurFenetres::remettreIcones(PlaceIcones places, bool auDemarrage)
{
    const Restitution restitution = restituer(places);
    qCInfo(Journal::fenetres, "icônes de l'espace : %lld lignes, %lld problèmes",
           static_cast<long long>(restitution.lignes.size()), static_cast<long long>(restitution.problemes.size()));
    // The icons have already been moved at this point; at startup, or without a report to
    // complete, just the message is dropped and the log line remains.
    if (auDemarrage || !rapport_)
        co_return;
    Rapport rapport = *rapport_;
    rapport.lignes.append(restitution.lignes);
    rapport.problemes.append(restitution.problemes);
    publierRapport(std::move(rapport));
    // Lines alone update the report quietly; a problem is what brings it into view.
    if (!restitution.problemes.isEmpty())
        montrer();
}

// Turning the option off is immediate and needs no reading of the desktop. Turning it on first
// takes a snapshot, and the flag is set together with the recorded places, so a failed reading
// leaves the setup as it was.
QCoro::Task<> RangeurFenetres::retenirIcones(bool retenir, QUuid espace)
{
    // The setup is looked up by its id inside the settings being modified, not held by pointer or
    // index, because the list may change during the await below. If the id is no longer there,
    // nothing is changed.
    const auto dansLEspace = [espace](ReglagesFenetres &reglages, const std::function<void(Setup &)> &changement) {
        const auto trouve = std::find_if(reglages.setups.begin(), reglages.setups.end(),
                                         [&espace](const Setup &setup) { return setup.id == espace; });
        if (trouve != reglages.setups.end())
            changement(*trouve);
    };
    if (!retenir) {
        modifier([&](ReglagesFenetres &reglages) {
            // Turning the option off also erases the recorded places for all screens, so turning
            // it on again starts from a new snapshot.
            dansLEspace(reglages, [](Setup &setup) {
                setup.retenirIcones = false;
                setup.icones.clear();
            });
        });
        co_return;
    }
    QPointer<RangeurFenetres> vivant(this);
    const std::optional<PlaceIcones> places = co_await releverOuDire();
    if (!vivant || !places)
        co_return;
    modifier([&](ReglagesFenetres &reglages) {
        // Recordings of this setup made with other screens are kept; the one for the current
        // screens is replaced.
        dansLEspace(reglages, [&places](Setup &setup) {
            setup.retenirIcones = true;
            remplacerPourCesEcrans(setup.icones, *places);
        });
    });
}

} // namespace corvane
