/*
 * Describes the window, workspace and desktop commands as rows and binds their identifiers to the
 * arranger's work. lignes builds the rows from the current settings and screens; inscrire
 * registers that builder with the table, has the rows rebuilt when either changes, and attaches an
 * action to each identifier or identifier prefix. The identifiers are the contract between the two
 * functions: a row whose identifier changes on one side no longer finds its action. Actions hold a
 * guarded pointer to the arranger and do nothing once it is gone, apart from the naming callback,
 * which is passed on as given.
 */
#include "Corvane/Fenetres/CommandesFenetres.h"

#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fenetres/EditionsSetups.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QPointer>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace corvane::CommandesFenetres {

namespace {

// Row identifiers and the lookup in inscrire both use this form, uppercase without braces; they
// must match character for character.
QString texteUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString titreRangerBureau(TriBureau tri)
{
    switch (tri) {
    case TriBureau::nom:
        return Localisation::texte(u"Ranger mon bureau par nom");
    case TriBureau::type:
        return Localisation::texte(u"Ranger mon bureau par type");
    case TriBureau::date:
        return Localisation::texte(u"Ranger mon bureau par date");
    }
    return {};
}

QList<ElementCommande> lignes(const PortRangeur &rangeur)
{
    const ReglagesFenetres &reglages = rangeur.reglages();
    const QList<EcranDecrit> ecrans = rangeur.ecrans();
    QList<ElementCommande> lignes;

    for (const Setup &setup : reglages.setups) {
        const QString titre = Localisation::texte(u"Passer à « %1 »").arg(setup.nom);
        // The workspace id follows the prefix, so two workspaces with the same name still have
        // distinct commands.
        lignes.append({u"espaces.lancer."_s + texteUuid(setup.id), titre,
                       Localisation::texte(u"Espace de travail, applis : %1, pages : %2")
                           .arg(QString::number(setup.applis.size()), QString::number(setup.pages.size())),
                       u"square.on.square"_s, CommandesSetups::noms(setup, titre)});
    }

    const QString titreRanger = Localisation::texte(u"Ranger mes fenêtres");
    const std::optional<Setup> enCours = ChoixSetup::enCours(reglages, ecrans);
    lignes.append({u"fenetres.ranger"_s,
                   titreRanger,
                   enCours ? Localisation::texte(u"Selon « %1 »").arg(enCours->nom)
                           : Localisation::texte(u"Selon vos règles, ou enregistrez d'abord un espace de travail"),
                   u"rectangle.3.group"_s,
                   {titreRanger, u"Ranger mes fenêtres"_s, u"Arrange my windows"_s}});

    const QString titreEnregistrer = Localisation::texte(u"Enregistrer cet espace de travail…");
    lignes.append({u"fenetres.enregistrer"_s,
                   titreEnregistrer,
                   Localisation::texte(u"Retenir les applis, les pages et la place de chaque fenêtre"),
                   u"macwindow.badge.plus"_s,
                   {titreEnregistrer, u"Enregistrer cet espace de travail"_s, u"Save this workspace"_s,
                    Localisation::texte(u"Enregistrer mes fenêtres…"), u"Enregistrer mes fenêtres"_s,
                    u"Save my windows"_s, u"Enregistrer ma disposition"_s, u"Save my window layout"_s}});

    // Le tri choisi dans les réglages d'abord, puis les deux autres dans leur ordre.
    QList<TriBureau> tris{reglages.triBureau};
    // With date chosen in the settings, for example, date comes first and the loop adds the
    // remaining sorts without repeating it.
    for (const TriBureau tri : TrisBureau::tous) {
        if (tri != reglages.triBureau)
            tris.append(tri);
    }
    for (qsizetype i = 0; i < tris.size(); ++i) {
        const TriBureau tri = tris[i];
        const QString titre = i == 0 ? Localisation::texte(u"Ranger mon bureau") : titreRangerBureau(tri);
        // The first row carries the general title, so the title that spells out its sort is kept
        // among its names.
        QStringList noms{titre, titreRangerBureau(tri)};
        switch (tri) {
        case TriBureau::nom:
            // These French and English names are literals, present whatever language the interface
            // uses.
            noms << u"Ranger mon bureau par nom"_s << u"Tidy my desktop by name"_s;
            break;
        case TriBureau::type:
            noms << u"Ranger mon bureau par type"_s << u"Tidy my desktop by kind"_s;
            break;
        case TriBureau::date:
            noms << u"Ranger mon bureau par date"_s << u"Tidy my desktop by date"_s;
            break;
        }
        // The general names belong to the first row alone, so they lead to the sort chosen in the
        // settings.
        if (i == 0)
            noms << u"Ranger mon bureau"_s << u"Tidy my desktop"_s;
        lignes.append({u"bureau.ranger."_s + TrisBureau::valeurBrute(tri), titre,
                       i == 0 ? TrisBureau::libelle(tri)
                              : Localisation::texte(u"Aligner les icônes en grille sur l'écran principal"),
                       u"square.grid.3x3"_s, noms});
    }

    const QString titreIcones = Localisation::texte(u"Enregistrer la place de mes icônes");
    lignes.append({u"bureau.enregistrer"_s,
                   titreIcones,
                   Localisation::texte(u"Les icônes du bureau, pour ces écrans"),
                   u"square.and.arrow.down"_s,
                   {titreIcones, u"Enregistrer la place de mes icônes"_s, u"Save my icon positions"_s}});

    // This row exists only when saved icon positions suit the current screens, which is why a
    // screen change must rebuild the rows.
    if (PlaceIcones::choisir(reglages.iconesSeules, ecrans)) {
        const QString titreRemettre = Localisation::texte(u"Remettre mes icônes en place");
        lignes.append({u"bureau.remettre"_s,
                       titreRemettre,
                       Localisation::texte(u"Telles que vous les avez enregistrées"),
                       u"arrow.uturn.backward"_s,
                       {titreRemettre, u"Remettre mes icônes en place"_s, u"Restore my icon positions"_s}});
    }
    return lignes;
}

void inscrire(TableCommandes &table, PortRangeur &rangeur, std::function<void()> nommer)
{
    // The table may outlive the arranger, so the lambdas keep a QPointer, which Qt clears on
    // destruction; the row builder then returns an empty list.
    const QPointer<PortRangeur> suivi(&rangeur);
    const TableCommandes::Place place =
        table.ajouter([suivi] { return suivi ? lignes(*suivi) : QList<ElementCommande>(); });
    // The table is captured by reference; making it the context object of both connections ends
    // them when it is destroyed.
    auto refaire = [&table, place] { table.refaire(place); };
    QObject::connect(&rangeur, &PortRangeur::reglagesChange, &table, refaire);
    QObject::connect(&rangeur, &PortRangeur::ecransChange, &table, refaire);

    // Chaque travail passe par les tâches du rangeur, qui le comptent tant qu'il tourne.
    table.inscrire(u"fenetres.enregistrer"_s, std::move(nommer));
    table.inscrire(u"fenetres.ranger"_s, [suivi] {
        if (suivi)
            suivi->confierRangement();
    });
    table.inscrire(u"bureau.enregistrer"_s, [suivi] {
        if (suivi)
            suivi->confier(&PortRangeur::enregistrerIcones);
    });
    table.inscrire(u"bureau.remettre"_s, [suivi] {
        if (suivi)
            suivi->confier(&PortRangeur::remettreIconesSeules);
    });
    table.inscrirePrefixe(u"bureau.ranger."_s, [suivi](QStringView suite) {
        // The text after the prefix is the sort's raw value, as written by lignes; an unknown
        // value gives no sort and nothing runs.
        if (const std::optional<TriBureau> tri = TrisBureau::depuis(suite); tri && suivi)
            suivi->confier(&PortRangeur::rangerBureau, *tri);
    });
    // L'espace est cherché au moment de le lancer : les réglages ont pu changer depuis que la ligne a été faite.
    table.inscrirePrefixe(u"espaces.lancer."_s, [suivi](QStringView id) {
        if (!suivi)
            return;
        // Ids are compared in their text form; a workspace deleted since the row was made matches
        // nothing, and the command ends without effect.
        for (const Setup &setup : suivi->reglages().setups) {
            if (texteUuid(setup.id) == id) {
                suivi->confier(&PortRangeur::lancer, setup);
                break;
            }
        }
    });
}

} // namespace corvane::CommandesFenetres
