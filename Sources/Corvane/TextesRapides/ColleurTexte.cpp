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
    // Ce que le collage prend à l'utilisateur se lit d'abord, ses deux lectures à la fois, hors du fil quand il vient
    // d'une autre application : le texte part une fois les deux faites ou leur borne passée, et le retour rendra ce
    // qu'elles ont lu.
    struct Attente
    {
        int reste = 2;
        ContenuPressePapiers garde;
        std::optional<bool> issue;
    };
    const auto attente = std::make_shared<Attente>();
    const std::weak_ptr<bool> vivant = vivant_;
    const auto finir = [this, vivant, attente, texte, effacer, depuis] {
        if (--attente->reste == 0 && !vivant.expired())
            attente->issue = collerAvec(texte, effacer, depuis, attente->garde);
    };
    clavier_.avantCollage(finir);
    pressePapiers_->contenuAGarderPuis([attente, finir](ContenuPressePapiers garde) {
        attente->garde = std::move(garde);
        finir();
    });
    return attente->issue.value_or(true);
}

bool ColleurTexte::collerAvec(const TexteRapide &texte, qsizetype effacer, plateforme::Duree depuis,
                              const ContenuPressePapiers &garde)
{
    // La lecture a pu durer : un champ protégé a pu prendre le clavier entre-temps.
    if (clavier_.saisieSecurisee()) {
        qCInfo(Journal::general, "texte rapide ignoré : saisie sécurisée");
        return false;
    }
    // Le texte du presse-papiers ne se décode que pour la marque qui le prend : un gros contenu ne retient pas le fil.
    const QStringList marques = TexteRapide::noms(TexteRapide::Marque::pressePapiers);
    const bool marque =
        std::any_of(marques.cbegin(), marques.cend(), [&](const QString &nom) { return texte.texte.contains(nom); });
    const TexteDeveloppe developpe = developper(texte, marque ? PressePapiers::texteInserable(garde) : std::nullopt);
    if (!codeV_)
        rafraichirCodeV();
    const QList<EvenementClavier> touches = touchesDuCollage(effacer, *codeV_, developpe.reculs);
    pressePapiers_->poser(developpe.texte, garde);

    // Le dernier pas avant l'envoi : tout ce qui précède est déjà prêt.
    if (interrompu(depuis)) {
        if (const auto &enCours = pressePapiers_->enCours())
            pressePapiers_->rendre(enCours->jeton);
        qCInfo(Journal::general, "texte rapide abandonné : frappe ou clic après le mot");
        return false;
    }
    const plateforme::Duree avant = horloge_.depuisDemarrage();
    const std::optional<plateforme::GesteCollage> geste = clavier_.poster(touches);
    const double envoi = secondes(horloge_.depuisDemarrage() - avant) * 1000.0;
    qCInfo(Journal::general, "texte rapide collé par %s (envoi : %.1f ms)",
           geste ? plateforme::nomGeste(*geste) : "aucun geste", envoi);
    return true;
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
