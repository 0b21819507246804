/*
 * Carries the decisions of the quick text editor, with no widget. Word and text live in the
 * store's `fiche`: an edit copies it, changes one field and hands it back through `definirFiche`,
 * and `ficheChangee` then leads to `suivreFiche`, which drops an outdated error. Saving may take
 * two calls, the first only recording in `masquageVu_` the conflicts to be shown. The setters of
 * the error, the seen conflicts and the deletion request emit `change` only when the value really
 * differs. A host must also listen to the store, since an edit of the word or text does not by
 * itself emit `change`.
 */
#include "Corvane/Reglages/TextesRapides/ModeleFicheTexte.h"

#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace Qt::StringLiterals;

namespace corvane {

// `ficheVue_` starts from the current `fiche`, so a first signal that brings no real difference is
// not taken for an edit.
ModeleFicheTexte::ModeleFicheTexte(TextesRapides &textesRapides, BranchementFacultatif<void()> demanderAccessibilite,
                                   QObject *parent)
    : QObject(parent)
    , textesRapides_(textesRapides)
    , demanderAccessibilite_(std::move(demanderAccessibilite))
    , ficheVue_(textesRapides.fiche())
{
    connect(&textesRapides_, &TextesRapides::ficheChangee, this, &ModeleFicheTexte::suivreFiche);
}

void ModeleFicheTexte::suivreFiche()
{
    // Toute modification du texte édité, d'où qu'elle vienne, efface l'erreur du dernier refus.
    if (textesRapides_.fiche() == ficheVue_)
        return;
    // Noted before the error is cleared: `definirErreur` may emit `change`, and a receiver that
    // came back here would find the `fiche` already seen.
    ficheVue_ = textesRapides_.fiche();
    definirErreur(std::nullopt);
}

std::optional<TexteRapide> ModeleFicheTexte::enregistre() const
{
    const std::optional<TexteRapide> &fiche = textesRapides_.fiche();
    if (!fiche)
        return std::nullopt;
    // The match is on the identifier, so the stored version is found even when the word has been
    // edited. The result is a copy that later changes to the notebook do not touch.
    for (const TexteRapide &texte : textesRapides_.carnet().textes) {
        if (texte.id == fiche->id)
            return texte;
    }
    return std::nullopt;
}

QList<Masquage> ModeleFicheTexte::masquages() const
{
    // Conflicts are worked out on what the store would record, not on the raw `fiche`.
    const std::optional<TexteRapide> aEnregistrer = textesRapides_.ficheAEnregistrer();
    if (!aEnregistrer)
        return {};
    return textesRapides_.carnet().masquages(*aEnregistrer);
}

bool ModeleFicheTexte::inchange() const
{
    return enregistre().has_value() && !textesRapides_.ficheModifiee();
}

bool ModeleFicheTexte::accessibiliteADemander() const
{
    return textesRapides_.carnet().textes.isEmpty() && !textesRapides_.accessibilite();
}

QString ModeleFicheTexte::titreEnregistrer() const
{
    const QList<Masquage> conflits = masquages();
    // Tested first, so it applies to a new text as well as to a stored one. The lists must be
    // equal: if an edit changes the conflicts after they were shown, the button returns to its
    // ordinary title and the next click shows the new ones.
    if (!conflits.isEmpty() && conflits == masquageVu_)
        return Localisation::texte(u"Enregistrer quand même");
    if (!enregistre())
        return Localisation::texte(u"Ajouter");
    return Localisation::texte(u"Enregistrer");
}

bool ModeleFicheTexte::modifiable() const
{
    return !textesRapides_.lectureSeule();
}

QString ModeleFicheTexte::mot() const
{
    const std::optional<TexteRapide> &fiche = textesRapides_.fiche();
    return fiche ? fiche->mot : QString();
}

QString ModeleFicheTexte::texte() const
{
    const std::optional<TexteRapide> &fiche = textesRapides_.fiche();
    return fiche ? fiche->texte : QString();
}

QList<ModeleFicheTexte::Avertissement> ModeleFicheTexte::avertissements() const
{
    QList<Avertissement> lignes;
    if (accessibiliteADemander())
        lignes.append({Ton::neutre, Localisation::texte(u"Pour remplacer vos mots dans toutes les applications, Pimlet "
                                                        u"a besoin de l'Accessibilité : elle vous sera demandée à "
                                                        u"l'enregistrement.")});
    // Both words go into a single `arg` call, which replaces the markers in one pass: a word that
    // itself contains "%2" stays as typed. With `cache` "/rdv" and `par` "/r", the line says that
    // « /rdv » can never be typed because « /r » goes off first.
    for (const Masquage &masquage : masquages())
        lignes.append({Ton::ambre, Localisation::texte(u"« %1 » ne pourra jamais se taper : « %2 » se déclenche avant.")
                                       .arg(masquage.cache, masquage.par)});
    if (erreur_)
        lignes.append({Ton::erreur, *erreur_});
    return lignes;
}

std::optional<ModeleFicheTexte::Champ> ModeleFicheTexte::champ() const
{
    const std::optional<int> &valeur = focus_.valeur();
    if (!valeur)
        return std::nullopt;
    // The focus is kept as a plain integer, 0 for `mot` and 1 for `texte`. Code that writes
    // through `focus()` must keep to these values, as the conversion checks nothing.
    return Champ(*valeur);
}

void ModeleFicheTexte::definirChamp(std::optional<Champ> champ)
{
    focus_.definir(champ ? std::optional<int>(int(*champ)) : std::nullopt);
}

void ModeleFicheTexte::changerMot(const QString &mot)
{
    std::optional<TexteRapide> fiche = textesRapides_.fiche();
    // An equal word stops here, so a field refilled from the store that calls back with the same
    // word starts no new round of signals. `changerTexte` follows the same rule.
    if (!fiche || fiche->mot == mot)
        return;
    fiche->mot = mot;
    textesRapides_.definirFiche(std::move(fiche));
}

void ModeleFicheTexte::changerTexte(const QString &texte)
{
    std::optional<TexteRapide> fiche = textesRapides_.fiche();
    if (!fiche || fiche->texte == texte)
        return;
    fiche->texte = texte;
    textesRapides_.definirFiche(std::move(fiche));
}

void ModeleFicheTexte::inserer(TexteRapide::Marque marque)
{
    // Toujours à la fin, où qu'en soit le curseur.
    if (std::optional<TexteRapide> fiche = textesRapides_.fiche()) {
        const bool francais = Localisation::partagee().langue() == LangueInterface::fr;
        fiche->texte += TexteRapide::nom(marque, francais);
        textesRapides_.definirFiche(std::move(fiche));
    }
    // Outside the condition: the text field is given the keyboard even when there is no `fiche` to
    // extend.
    definirChamp(Champ::texte);
}

void ModeleFicheTexte::enregistrer()
{
    // Un premier clic sur des masquages pas encore vus les fait seulement voir : le bouton dit alors
    // « Enregistrer quand même ».
    const QList<Masquage> conflits = masquages();
    // The whole lists are compared, not just whether something was shown. With a conflict A, the
    // first call notes A and stops, and the second goes on. If the word is edited in between and
    // the conflict becomes B, the second call notes B and stops again.
    if (!conflits.isEmpty() && conflits != masquageVu_) {
        definirMasquageVu(conflits);
        definirErreur(std::nullopt);
        return;
    }
    // Sans fiche, rien n'est enregistré : rien non plus à demander.
    if (!textesRapides_.fiche())
        return;
    // Read before saving: once the first text is recorded the notebook is no longer empty, and the
    // request below would never be made.
    const bool carnetVide = textesRapides_.carnet().textes.isEmpty();
    // On a refusal the seen conflicts are kept, so after the cause is put right the user need not
    // confirm the same conflicts again.
    if (const std::optional<ErreurTexteRapide> refus = textesRapides_.enregistrerFiche()) {
        definirErreur(message(*refus));
        return;
    }
    definirMasquageVu({});
    // Le magasin vient de relire la confiance : sans elle, le premier texte rapide la fait demander.
    if (carnetVide && !textesRapides_.accessibilite() && demanderAccessibilite_)
        (*demanderAccessibilite_)();
}

void ModeleFicheTexte::enregistrerParEntree()
{
    // The Enter key does not go through the button, so the conditions that make it inactive are
    // checked again here.
    if (!modifiable() || inchange())
        return;
    enregistrer();
}

void ModeleFicheTexte::annuler()
{
    // The accepted conflicts belonged to the abandoned edit; kept, they would let the same
    // conflicts through later without being shown.
    definirMasquageVu({});
    textesRapides_.annulerFiche();
}

void ModeleFicheTexte::definirASupprimer(bool aSupprimer)
{
    if (aSupprimer == aSupprimer_)
        return;
    // Equal values have returned above, so a receiver of `change` that sets the same value again
    // does not loop.
    aSupprimer_ = aSupprimer;
    Q_EMIT change();
}

void ModeleFicheTexte::supprimer()
{
    if (const std::optional<TexteRapide> &fiche = textesRapides_.fiche())
        textesRapides_.supprimer(fiche->id);
}

void ModeleFicheTexte::definirErreur(std::optional<QString> erreur)
{
    if (erreur == erreur_)
        return;
    erreur_ = std::move(erreur);
    Q_EMIT change();
}

void ModeleFicheTexte::definirMasquageVu(QList<Masquage> masquages)
{
    if (masquages == masquageVu_)
        return;
    masquageVu_ = std::move(masquages);
    Q_EMIT change();
}

QString ModeleFicheTexte::libelle(TexteRapide::Marque marque)
{
    switch (marque) {
    case TexteRapide::Marque::date:
        return Localisation::texte(u"Date du jour");
    case TexteRapide::Marque::heure:
        return Localisation::texte(u"Heure");
    case TexteRapide::Marque::pressePapiers:
        return Localisation::texte(u"Presse-papiers");
    case TexteRapide::Marque::curseur:
        return Localisation::texte(u"Place du curseur");
    }
    // The switch has no default case, which lets a compiler point out a mark added to the
    // enumeration and left out here. This return only serves a value outside it.
    return {};
}

QString ModeleFicheTexte::symbole(TexteRapide::Marque marque)
{
    // These are SF Symbols names, identifiers rather than words to read, so they do not go through
    // `Localisation`.
    switch (marque) {
    case TexteRapide::Marque::date:
        return u"calendar"_s;
    case TexteRapide::Marque::heure:
        return u"clock"_s;
    case TexteRapide::Marque::pressePapiers:
        return u"doc.on.clipboard"_s;
    case TexteRapide::Marque::curseur:
        return u"character.cursor.ibeam"_s;
    }
    return {};
}

QString ModeleFicheTexte::message(const ErreurTexteRapide &erreur)
{
    using Cas = ErreurTexteRapide::Cas;
    switch (erreur.cas) {
    case Cas::motDejaPris:
        return Localisation::texte(u"« %1 » est déjà un texte rapide.").arg(erreur.motPris);
    case Cas::motVide:
        return Localisation::texte(u"Choisissez le mot à taper, par exemple /rdv.");
    case Cas::motTropCourt:
        // The minimum comes from the constant that `consigneMot` also uses, so the hint and the
        // refusal announce the same number.
        return Localisation::texte(u"Le mot doit avoir au moins %1 caractères.").arg(TexteRapide::longueurMin);
    case Cas::motAvecEspace:
        return Localisation::texte(u"Le mot ne peut pas contenir d'espace.");
    case Cas::motReserve:
        return Localisation::texte(u"Un mot qui commence par @ est réservé à l'assistant.");
    case Cas::texteVide:
        return Localisation::texte(u"Écrivez le texte qui remplacera le mot.");
    case Cas::carnetEnLectureSeule:
        return Localisation::texte(u"Vos textes rapides sont en lecture seule : rien n'a été enregistré.");
    }
    return {};
}

QString ModeleFicheTexte::consigneMot()
{
    return Localisation::texte(u"Au moins %1 caractères, sans espace.").arg(TexteRapide::longueurMin);
}

QString ModeleFicheTexte::legende()
{
    return Localisation::texte(u"La date, l'heure et le presse-papiers sont remplis au moment du collage.");
}

QString ModeleFicheTexte::titreSuppression()
{
    return Localisation::texte(u"Supprimer ce texte rapide ?");
}

QString ModeleFicheTexte::messageSuppression() const
{
    const std::optional<TexteRapide> range = enregistre();
    // The stored word goes first because it is the one in use: if "/rdv" was edited to "/rdv2"
    // without saving, the phrase names « /rdv ». `this->` is required, as the local variable hides
    // the method of the same name.
    const QString mot = range ? range->mot : this->mot();
    return Localisation::texte(u"« %1 » ne sera plus remplacé.").arg(mot);
}

} // namespace corvane
