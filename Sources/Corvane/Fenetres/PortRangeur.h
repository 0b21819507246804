#pragma once

#include "Corvane/Pages/OngletsNavigateurs.h"
#include "CorvaneCore/Fenetres/FichierReglagesFenetres.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fenetres/Setups.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

// Ce que le délégué demande au rangeur de fenêtres : ses réglages publiés, les écrans, ses travaux. Le rangeur
// (`RangeurFenetres`) se branche derrière ; les essais du délégué en jouent un. Fil principal.
class PortRangeur : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    static constexpr QStringView nomFichier = u"fenetres.json";

    virtual const ReglagesFenetres &reglages() const = 0;
    // Le seul moyen de changer les réglages ; refusé en lecture seule.
    virtual FichierReglagesFenetres::Issue modifier(const std::function<void(ReglagesFenetres &)> &changement) = 0;
    virtual QList<EcranDecrit> ecrans() const = 0;
    virtual bool enCours() const = 0;
    virtual void definirEnCours(bool enCours) = 0;
    virtual int tachesEnCours() const = 0;
    virtual bool accessibiliteManquante() const = 0;
    virtual void definirAccessibiliteManquante(bool manquante) = 0;
    // Le nom offert pour enregistrer un espace : celui en cours, sinon un nom libre tiré de « Mon bureau ».
    virtual QString nomPropose() const = 0;

    // Lance un travail sur le fil principal, compté dans `tachesEnCours` tant qu'il tourne ; rend la main
    // aussitôt.
    virtual void enTache(std::function<QCoro::Task<>()> travail) = 0;

    // Les travaux.
    virtual QCoro::Task<> rangerSansVerrou(std::optional<Setup> setup, bool auDemarrage, bool rouvrirApplis,
                                           QStringList problemes) = 0;
    virtual QCoro::Task<> enregistrerIcones() = 0;
    virtual QCoro::Task<> remettreIconesSeules() = 0;
    virtual QCoro::Task<> rangerBureau(TriBureau tri) = 0;
    virtual QCoro::Task<> lancer(Setup setup) = 0;
    virtual QCoro::Task<> enregistrer(QString nom, QList<PageSetup> pages, QStringList refuses) = 0;
    virtual QCoro::Task<OngletsNavigateurs::Lecture> lireOnglets() = 0;
    // Au lancement, quand les réglages le demandent ; rend la main aussitôt.
    virtual void rangerAuDemarrageSiBesoin(bool rouvrirApplis) = 0;

    // Remplis par le délégué : montrer la page des espaces, demander qu'on enregistre un espace.
    std::function<void()> montrer = [] {};
    std::function<void()> demanderEnregistrement = [] {};

Q_SIGNALS:
    void reglagesChange();
    // Les écrans décrits ont changé.
    void ecransChange();
    void accessibiliteManquanteChange(bool manquante);
    void enCoursChange();
};

} // namespace corvane
