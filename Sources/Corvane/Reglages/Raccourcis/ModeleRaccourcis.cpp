/*
 * Holds the logic of the shortcuts page and of its edit sheet, with no widget. Both models act on
 * the same store: the page model passes imports, deletions and drops to it, and hands it the
 * shortcut to edit through definirFiche. The sheet model changes a private draft, submits it in
 * enregistrer, and clears the store's sheet value once the draft is accepted or cancelled. The
 * remaining functions build the localized texts shown by the page and the sheet.
 */
#include "Corvane/Reglages/Raccourcis/ModeleRaccourcis.h"

#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Kit/CompteListe.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace corvane {

// --- ModeleRaccourcis

ModeleRaccourcis::ModeleRaccourcis(Raccourcis &raccourcis, const plateforme::RecherchesAlfred *alfred)
    : raccourcis_(raccourcis)
    , alfred_(alfred)
{
    // Fills fichierAlfred_ at once, so the page can be drawn before it is first shown.
    apparaitre();
}

void ModeleRaccourcis::apparaitre()
{
    fichierAlfred_ = alfred_ ? alfred_->fichier() : std::nullopt;
}

bool ModeleRaccourcis::modifiable() const
{
    return !raccourcis_.lectureSeule();
}

bool ModeleRaccourcis::oubliPossible() const
{
    return !raccourcis_.apprentissage().choix().isEmpty();
}

// The previous summary is replaced only when the store returns a new one.
void ModeleRaccourcis::importer(const QString &fichier)
{
    const std::optional<CarnetRaccourcis::BilanImport> bilan = raccourcis_.importerAlfred(fichier);
    if (bilan)
        bilanImport_ = phrasesBilan(*bilan);
}

void ModeleRaccourcis::oublier()
{
    raccourcis_.oublierApprentissage();
}

void ModeleRaccourcis::supprimer(const QUuid &id)
{
    if (raccourcis_.lectureSeule())
        return;
    // Le magasin écrit d'abord et ne publie qu'une suppression écrite ; un échec laisse son message.
    (void)raccourcis_.supprimer(id);
}

// Nothing is written here: the store only receives the shortcut that the sheet is to edit.
void ModeleRaccourcis::modifier(const RaccourciPerso &raccourci)
{
    if (raccourcis_.lectureSeule())
        return;
    raccourcis_.definirFiche(raccourci);
}

void ModeleRaccourcis::ajouter()
{
    raccourcis_.nouveauPour(std::nullopt);
}

bool ModeleRaccourcis::accepteDepot(const QList<QUrl> &elements)
{
    return !elements.isEmpty();
}

void ModeleRaccourcis::deposer(const QList<QUrl> &elements)
{
    // Only the first element is looked at: a web link followed by a local file is ignored as a
    // whole.
    if (elements.isEmpty() || !elements.constFirst().isLocalFile())
        return;
    const QString chemin = elements.constFirst().toLocalFile();
    if (chemin.isEmpty())
        return;
    raccourcis_.nouveauGlisse(chemin);
}

// With 3 added, 2 words already taken and none disabled, the French text is "3 raccourcis
// importés, 2 mots déjà pris gardés". The separator supplies the full stop only between two
// sentences, so a single one ends without it.
QString ModeleRaccourcis::phrasesBilan(const CarnetRaccourcis::BilanImport &bilan)
{
    QString premiere = bilan.ajoutes == 1
                           ? Localisation::texte(u"1 raccourci importé")
                           : Localisation::texte(u"%1 raccourcis importés").arg(QString::number(bilan.ajoutes));
    if (bilan.dejaPris != 0)
        premiere = Localisation::texte(u"%1, %2 mots déjà pris gardés").arg(premiere, QString::number(bilan.dejaPris));
    QStringList phrases{premiere};
    if (bilan.desactives > 0)
        phrases.append(Localisation::texte(u"%1 désactivés : leur adresse contient un code d'accès ou mène à une page "
                                           u"de connexion. Réactivez-les si vous le souhaitez.")
                           .arg(QString::number(bilan.desactives)));
    return phrases.join(u". "_s);
}

QString ModeleRaccourcis::explicationAlfred(bool synchronise)
{
    if (synchronise)
        return Localisation::texte(u"Alfred est installé sur ce Mac : reprenez ses recherches et mots-clés "
                                   u"personnalisés. Ils se retrouvent aussi sur vos autres Macs.");
    return Localisation::texte(u"Alfred est installé sur ce Mac : reprenez ses recherches et mots-clés personnalisés. "
                               u"Ils restent sur ce Mac.");
}

std::optional<QString> ModeleRaccourcis::compte(const CarnetRaccourcis &carnet)
{
    const qsizetype nombre = carnet.raccourcis.size();
    if (nombre == 0)
        return std::nullopt;
    // Counts the enabled shortcuts only, while the title counts them all: 3 shortcuts with one
    // disabled give "3 raccourcis" and 2.
    qint64 actifs = 0;
    for (const RaccourciPerso &raccourci : carnet.raccourcis)
        actifs += raccourci.actif ? 1 : 0;
    const QString titre = nombre == 1 ? Localisation::texte(u"1 raccourci")
                                      : Localisation::texte(u"%1 raccourcis").arg(QString::number(nombre));
    return CompteListe::texte(titre, actifs);
}

QString ModeleRaccourcis::detail(const RaccourciPerso &raccourci)
{
    // A search is described by the address it gives for an empty query. When it gives none, the
    // line falls back to the subtitle used for the other shortcuts.
    if (raccourci.estRecherche()) {
        if (const std::optional<Adresse> accueil = raccourci.url(u""))
            return Localisation::texte(u"Recherche sur %1").arg(PagesWeb::adresseAffichee(*accueil));
    }
    return sousTitreBarre(raccourci, u"");
}

QString ModeleRaccourcis::messageSuppression(const RaccourciPerso &raccourci)
{
    // Both values go into one arg call, so a word that itself contains "%2" is inserted as it is
    // and not replaced in turn.
    return Localisation::texte(u"« %1 » n'ouvrira plus « %2 ».")
        .arg(raccourci.mot, Localisation::citation(raccourci.titreAffiche(u"")));
}

// --- ModeleFiche

ModeleFiche::ModeleFiche(Raccourcis &raccourcis, RaccourciPerso brouillon)
    : raccourcis_(raccourcis)
    , brouillon_(std::move(brouillon))
{}

// Looked up in the store on each call, so the answer, and the button title drawn from it, follow
// the current content of the store.
bool ModeleFiche::estNouveau() const
{
    return raccourcis_.carnet().parId(brouillon_.id) == nullptr;
}

QString ModeleFiche::titreEnregistrer() const
{
    return estNouveau() ? Localisation::texte(u"Ajouter") : Localisation::texte(u"Enregistrer");
}

void ModeleFiche::changerGenre(Genre genre)
{
    if (genre == brouillon_.genre)
        return;
    // The target is emptied along with the kind because a web address means nothing as a path, nor
    // a path as an address. The word and the title are kept.
    brouillon_.genre = genre;
    brouillon_.cible.clear();
}

void ModeleFiche::choisi(const QString &chemin)
{
    if (chemin.isEmpty())
        return;
    brouillon_.cible = chemin;
    // A title already present wins over the one derived from the path, so picking a second target
    // keeps the name set by the first pick.
    if (!brouillon_.titre.isEmpty())
        return;
    brouillon_.titre =
        brouillon_.genre == Genre::appli ? raccourcis_.nomAffiche(chemin) : Raccourcis::nomSansExtensionAppli(chemin);
}

std::optional<QString> ModeleFiche::nomCible() const
{
    if (brouillon_.cible.isEmpty())
        return std::nullopt;
    if (brouillon_.genre == Genre::appli)
        return raccourcis_.nomAffiche(brouillon_.cible);
    // A path that ends with a slash, such as "/srv/docs/", has an empty file name; the whole path
    // is then shown so that the target never looks blank.
    const QString nom = QFileInfo(brouillon_.cible).fileName();
    return nom.isEmpty() ? brouillon_.cible : nom;
}

bool ModeleFiche::enregistrer()
{
    const std::optional<ErreurRaccourci> erreur = raccourcis_.enregistrer(brouillon_);
    // On refusal the draft stays as typed and the store's sheet value is left alone, so the user
    // can correct the entry and submit again. The message depends on the kind of the draft.
    if (erreur) {
        erreur_ = erreur->texte(brouillon_.genre);
        return false;
    }
    raccourcis_.definirFiche(std::nullopt);
    return true;
}

void ModeleFiche::annuler()
{
    raccourcis_.definirFiche(std::nullopt);
}

QList<std::pair<ModeleFiche::Genre, QString>> ModeleFiche::genres()
{
    return {{Genre::adresse, titreGenre(Genre::adresse)},
            {Genre::appli, titreGenre(Genre::appli)},
            {Genre::fichier, titreGenre(Genre::fichier)}};
}

QString ModeleFiche::titreGenre(Genre genre)
{
    switch (genre) {
    case Genre::adresse:
        return Localisation::texte(u"Site ou recherche web");
    case Genre::appli:
        return Localisation::texte(u"Application");
    case Genre::fichier:
        return Localisation::texte(u"Fichier ou dossier");
    }
    // Reached only by a value outside the enumeration. With no default case, the compiler can warn
    // when a new kind is not handled.
    return {};
}

QString ModeleFiche::titreBlocCible(Genre genre)
{
    switch (genre) {
    case Genre::adresse:
        return Localisation::texte(u"Adresse");
    case Genre::appli:
        return Localisation::texte(u"Application");
    case Genre::fichier:
        return Localisation::texte(u"Fichier ou dossier");
    }
    return {};
}

} // namespace corvane
