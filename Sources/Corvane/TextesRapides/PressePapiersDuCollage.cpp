/*
 * Puts a snippet on the clipboard as a promise, then gives the user's content back. poser hands
 * the saved content to garde_ under a token, and that token ties each later step to its own paste.
 * Two kinds of timer lead to rendre: one set at the write, one set by each read of the promised
 * text. The provider and the timers may outlive this object, so they reach it through a QPointer.
 */
#include "Corvane/TextesRapides/PressePapiersDuCollage.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QPointer>

namespace corvane {

FournisseurTexte::FournisseurTexte(QString texte, std::function<void(FournisseurTexte &)> quandLu)
    : texte(std::move(texte))
    , quandLu_(std::move(quandLu))
{}

QByteArray FournisseurTexte::fournir(const QString &)
{
    QByteArray octets = texte.toUtf8();
    if (quandLu_)
        quandLu_(*this);
    return octets;
}

PressePapiersDuCollage::PressePapiersDuCollage(plateforme::PressePapiersSysteme &presse,
                                               plateforme::Planificateur &planificateur, QObject *parent)
    : QObject(parent)
    , presse_(presse)
    , planificateur_(planificateur)
{}

ContenuPressePapiers PressePapiersDuCollage::contenuAGarder() const
{
    return garde_.contenuAGarder(presse_.compteChangements(), [this] { return PressePapiers::sauvegarder(presse_); });
}

void PressePapiersDuCollage::contenuAGarderPuis(std::function<void(ContenuPressePapiers)> puis) const
{
    // While our previous snippet is still there, reading the clipboard would save that snippet as
    // the user's content. The content kept earlier is passed on instead, and puis then runs before
    // this call returns.
    if (garde_.enAttente && garde_.enAttente->notre == presse_.compteChangements()) {
        puis(garde_.enAttente->contenu);
        return;
    }
    presse_.contenuPuis(std::move(puis));
}

void PressePapiersDuCollage::poser(const QString &texte, const ContenuPressePapiers &puisRendre)
{
    const QPointer<PressePapiersDuCollage> soi(this);
    auto fournisseur = std::make_shared<FournisseurTexte>(texte, [soi](FournisseurTexte &lu) {
        if (soi)
            soi->surLecture(lu);
    });

    plateforme::ElementAPoser element;
    element.typesPromis = {plateforme::PressePapiersSysteme::typeTexte.toString()};
    element.fournisseur = fournisseur;
    // The marker types carry no bytes: their presence in the type list is the whole signal.
    for (const QStringView type : TypesPressePapiers::ephemeres)
        element.donnees.append(plateforme::DonneeTypee{type.toString(), QByteArray()});
    presse_.poser({element});

    // Read after the write, so the count includes it: if it is 8 here and 9 later, someone else
    // has written since.
    const qint64 jeton = garde_.colle(puisRendre, presse_.compteChangements());
    enCours_ = EnCours{jeton, std::move(fournisseur)};
    planificateur_.apres(delaiMaximal, [soi, jeton] {
        if (!soi)
            return;
        // Jamais lu chez nous, et pris par une autre application : la fenêtre a pu coller le texte de celle-ci.
        if (soi->enCours_ && soi->enCours_->jeton == jeton && !soi->enCours_->lu && soi->garde_.enAttente &&
            soi->garde_.enAttente->notre != soi->presse_.compteChangements())
            qCInfo(Journal::general, "texte rapide : notre texte n'a pas été lu, une autre application a pris la "
                                     "sélection du collage");
        soi->rendre(jeton);
    });
}

void PressePapiersDuCollage::surLecture(FournisseurTexte &fournisseur)
{
    // A late read of an earlier paste's provider must not mark the current paste as read.
    if (enCours_ && enCours_->fournisseur.get() == &fournisseur)
        enCours_->lu = true;
    // Chaque lecture prévoit un retour ; seul le premier qui trouve son collage encore en cours rend.
    planificateur_.apres(delaiApresLecture,
                         [soi = QPointer<PressePapiersDuCollage>(this), lu = fournisseur.weak_from_this()] {
                             // Reads at 100 and 300 ms set timers for 350 and 550 ms; the first
                             // clears enCours_, so the second does nothing. The weak pointer keeps
                             // a waiting timer from holding the provider alive.
                             const std::shared_ptr<FournisseurTexte> fournisseur = lu.lock();
                             if (soi && fournisseur && soi->enCours_ && soi->enCours_->fournisseur == fournisseur)
                                 soi->rendre(soi->enCours_->jeton);
                         });
}

void PressePapiersDuCollage::rendre(qint64 jeton)
{
    // A timer left from an older paste carries another token, so it leaves the current paste in
    // place.
    if (enCours_ && enCours_->jeton == jeton)
        enCours_.reset();
    if (std::optional<ContenuPressePapiers> contenu = garde_.aRendre(jeton, presse_.compteChangements()))
        PressePapiers::rendre(*contenu, presse_);
}

} // namespace corvane
