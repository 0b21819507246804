#include "Corvane/TextesRapides/ColleurTexte.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/TextesRapides/CollagePressePapiers.h"

#include <chrono>

namespace corvane {

namespace {

using plateforme::EvenementClavier;

double secondes(plateforme::Duree duree)
{
    return std::chrono::duration<double>(duree).count();
}

} // namespace

ColleurTexte::ColleurTexte(plateforme::Clavier &clavier, plateforme::PressePapiersSysteme &presse,
                           plateforme::Planificateur &planificateur, const plateforme::Horloge &horloge)
    : clavier_(clavier)
    , planificateur_(planificateur)
    , horloge_(horloge)
    , pressePapiers_(std::make_unique<PressePapiersDuCollage>(presse, planificateur))
{}

TexteDeveloppe ColleurTexte::developper(const TexteRapide &texte, const std::optional<QString> &pressePapiers) const
{
    return texte.developper(horloge_.maintenant(), Localisation::partagee().locale(), horloge_.fuseau(), pressePapiers);
}

bool ColleurTexte::coller(const TexteRapide &texte, qsizetype effacer, plateforme::Duree depuis)
{
    if (clavier_.saisieSecurisee()) {
        qCInfo(Journal::general, "texte rapide ignoré : saisie sécurisée");
        return false;
    }
    if (!clavier_.estDeConfiance()) {
        qCInfo(Journal::general, "texte rapide non collé : Accessibilité manquante");
        return false;
    }
    // Le collage ne touche que la sélection que lit le geste de la fenêtre qui a le clavier : le presse-papiers, ou
    // celle que le clavier tient (PRIMARY dans la famille d'xterm). Ce qu'il lui prend se lit d'abord, hors du fil
    // quand il vient d'une autre application, avec le presse-papiers quand la marque le prend ailleurs : le texte
    // part une fois les lectures faites ou leur borne passée, et le retour rendra ce qui a été lu.
    plateforme::PressePapiersSysteme *selection = clavier_.selectionDuCollage();
    // Le texte du presse-papiers ne se décode que pour la marque qui le prend : un gros contenu ne retient pas le fil.
    const QStringList marques = TexteRapide::noms(TexteRapide::Marque::pressePapiers);
    const bool marque =
        std::any_of(marques.cbegin(), marques.cend(), [&](const QString &nom) { return texte.texte.contains(nom); });
    const auto attente = std::make_shared<Attente>();
    attente->reste = selection && marque ? 2 : 1;
    PressePapiersDuCollage &cible = collageDe(selection);
    // Le compte au début de la lecture : changé à la pose, quelqu'un a copié entre-temps.
    attente->avant = cible.presse().compteChangements();
    const std::weak_ptr<bool> vivant = vivant_;
    const auto finir = [this, vivant, attente, texte, effacer, depuis, selection, marque] {
        if (--attente->reste > 0 || vivant.expired())
            return;
        if (marque && !selection)
            attente->pressePapiers = PressePapiers::texteInserable(attente->garde);
        collerAvec(texte, effacer, depuis, selection, attente);
    };
    cible.contenuAGarderPuis([attente, finir](ContenuPressePapiers garde) {
        attente->garde = std::move(garde);
        finir();
    });
    if (selection && marque) {
        pressePapiers_->contenuAGarderPuis([attente, finir](const ContenuPressePapiers &contenu) {
            attente->pressePapiers = PressePapiers::texteInserable(contenu);
            finir();
        });
    }
    return attente->issue.value_or(true);
}

PressePapiersDuCollage &ColleurTexte::collageDe(plateforme::PressePapiersSysteme *selection)
{
    if (!selection)
        return *pressePapiers_;
    if (!collageSelection_ || &collageSelection_->presse() != selection)
        collageSelection_ = std::make_unique<PressePapiersDuCollage>(*selection, planificateur_);
    return *collageSelection_;
}

void ColleurTexte::collerAvec(const TexteRapide &texte, qsizetype effacer, plateforme::Duree depuis,
                              plateforme::PressePapiersSysteme *selection, const std::shared_ptr<Attente> &attente)
{
    const auto abandon = [attente](const char *pourquoi) {
        qCInfo(Journal::general, "texte rapide abandonné : %s", pourquoi);
        attente->issue = false;
    };
    // La lecture a pu durer : un champ protégé a pu prendre le clavier entre-temps.
    if (clavier_.saisieSecurisee()) {
        qCInfo(Journal::general, "texte rapide ignoré : saisie sécurisée");
        attente->issue = false;
        return;
    }
    // Une autre fenêtre, qui colle autrement, a pu prendre le clavier : ce qui a été lu n'est pas ce qu'elle colle.
    if (clavier_.selectionDuCollage() != selection)
        return abandon("la fenêtre qui a le clavier colle une autre sélection");
    PressePapiersDuCollage &cible = collageDe(selection);
    // Une autre application a pris la sélection pendant qu'on la lisait : c'est une nouvelle copie de l'utilisateur,
    // elle lui reste, et rien n'y sera rendu. Partie avec son application, elle n'a plus rien à garder.
    if (cible.presse().compteChangements() != attente->avant && !cible.presse().sansProprietaire())
        return abandon("la sélection du collage a changé pendant sa lecture");
    const TexteDeveloppe developpe = developper(texte, attente->pressePapiers);
    if (!codeV_)
        rafraichirCodeV();
    const QList<EvenementClavier> touches = touchesDuCollage(effacer, *codeV_, developpe.reculs);
    cible.poser(developpe.texte, attente->garde);
    const qint64 jeton = cible.enCours() ? cible.enCours()->jeton : 0;
    const qint64 notre = cible.presse().compteChangements();

    // Rien ne part tant que la pose ne tient pas : une application qui reprend la sélection sans cesse ferait
    // coller son texte pour le nôtre.
    const std::weak_ptr<bool> vivant = vivant_;
    cible.presse().tenuPuis(notre, [this, vivant, attente, touches, depuis, selection, jeton, abandon](bool tenu) {
        if (vivant.expired())
            return;
        PressePapiersDuCollage &cible = collageDe(selection);
        if (!tenu) {
            cible.rendre(jeton);
            return abandon("une autre application a repris la sélection du collage");
        }
        if (clavier_.selectionDuCollage() != selection) {
            cible.rendre(jeton);
            return abandon("la fenêtre qui a le clavier colle une autre sélection");
        }
        // Le dernier pas avant l'envoi : tout ce qui précède est déjà prêt.
        if (interrompu(depuis)) {
            cible.rendre(jeton);
            return abandon("frappe ou clic après le mot");
        }
        const plateforme::Duree avant = horloge_.depuisDemarrage();
        const std::optional<plateforme::GesteCollage> geste = clavier_.poster(touches);
        const double envoi = secondes(horloge_.depuisDemarrage() - avant) * 1000.0;
        qCInfo(Journal::general, "texte rapide collé par %s (envoi : %.1f ms)",
               geste ? plateforme::nomGeste(*geste) : "aucun geste", envoi);
        attente->issue = true;
    });
}

void ColleurTexte::copier(const TexteRapide &texte)
{
    plateforme::PressePapiersSysteme &presse = pressePapiers_->presse();
    const TexteDeveloppe developpe = developper(texte, PressePapiers::texteInserable(presse));
    const QString typeTexte = plateforme::PressePapiersSysteme::typeTexte.toString();
    presse.poser(
        {plateforme::ElementAPoser{{}, nullptr, {plateforme::DonneeTypee{typeTexte, developpe.texte.toUtf8()}}}});
    qCInfo(Journal::general, "texte rapide copié");
}

std::optional<quint16> ColleurTexte::codeDeLaTouche(QStringView caractere) const
{
    if (caractere.isEmpty())
        return std::nullopt;
    const QChar cible = caractere.front();
    const std::optional<QList<QString>> table = clavier_.disposition();
    if (!table)
        return std::nullopt;
    const qsizetype nombre = std::min<qsizetype>(table->size(), plateforme::Clavier::nombreDeCodes);
    for (qsizetype code = 0; code < nombre; ++code) {
        const QString &ecrit = table->at(code);
        if (ecrit.size() == 1 && ecrit.front() == cible)
            return static_cast<quint16>(code);
    }
    return std::nullopt;
}

void ColleurTexte::rafraichirCodeV()
{
    codeV_ = codeDeLaTouche(u"v").value_or(codeVParDefaut);
}

QList<EvenementClavier> ColleurTexte::touchesDuCollage(qsizetype effacer, quint16 toucheV, qsizetype reculs)
{
    QList<EvenementClavier> touches;
    touches.reserve(2 * std::max<qsizetype>(effacer, 0) + 4 + 2 * std::max<qsizetype>(reculs, 0));
    const auto touche = [&touches](quint16 code, quint64 drapeaux) {
        touches.append({EvenementClavier::Genre::enfoncee, code, drapeaux, marqueSynthetique});
        touches.append({EvenementClavier::Genre::relachee, code, drapeaux, marqueSynthetique});
    };
    for (qsizetype i = 0; i < effacer; ++i)
        touche(codeEffacement, 0);
    touches.append({EvenementClavier::Genre::modificateurs, codeCommande, drapeauCommande, marqueSynthetique});
    touche(toucheV, drapeauCommande);
    touches.append({EvenementClavier::Genre::modificateurs, codeCommande, 0, marqueSynthetique});
    for (qsizetype i = 0; i < reculs; ++i)
        touche(codeGauche, 0);
    return touches;
}

bool ColleurTexte::interrompu(plateforme::Duree depuis) const
{
    QList<double> derniers;
    for (const plateforme::EvenementEntree::Genre genre : evenementsQuiInterrompent) {
        if (const std::optional<plateforme::Duree> dernier = clavier_.dernierEvenement(genre))
            derniers.append(secondes(*dernier));
    }
    return InterruptionCollage::survenue(secondes(depuis), derniers);
}

} // namespace corvane
