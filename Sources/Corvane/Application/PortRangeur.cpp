/*
 * Fills the window arranger's role without touching a window: requested jobs log a line and finish
 * at once, and reading tabs gives an empty result. Two flags announce their changes by signal, and
 * a counter tracks the work handed to enTache until it ends.
 */
#include "Corvane/Application/PortRangeur.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QCoro::Task<> rienAFaire(const char *travail)
{
    qCInfo(Journal::fenetres, "%s : le rangeur de fenêtres n'est pas encore là", travail);
    co_return;
}

} // namespace

void RangeurProvisoire::definirEnCours(bool enCours)
{
    // Setting the same value again emits nothing; on a real change the field is written first, so
    // a directly connected slot already reads the new state.
    if (enCours_ == enCours)
        return;
    enCours_ = enCours;
    Q_EMIT enCoursChange();
}

void RangeurProvisoire::definirAccessibiliteManquante(bool manquante)
{
    if (accessibiliteManquante_ == manquante)
        return;
    accessibiliteManquante_ = manquante;
    Q_EMIT accessibiliteManquanteChange(manquante);
}

QString RangeurProvisoire::nomPropose() const
{
    return Setup::nomLibre(u"Mon bureau"_s, reglages_.setups);
}

void RangeurProvisoire::enTache(std::function<QCoro::Task<>()> travail)
{
    // Counted before the coroutine starts: a QCoro task runs immediately, so work that never
    // suspends brings the counter back down before this method returns.
    ++taches_;
    // Sans capture : le travail et le rangeur vivent dans le cadre de la coroutine, pas dans la lambda.
    [](QPointer<RangeurProvisoire> rangeur, std::function<QCoro::Task<>()> travail) -> QCoro::Task<> {
        co_await travail();
        // The arranger may have been destroyed while the work was suspended, hence the weak
        // pointer tested before touching the counter.
        if (rangeur)
            --rangeur->taches_;
    }(this, std::move(travail));
}

QCoro::Task<> RangeurProvisoire::rangerSansVerrou(std::optional<Setup>, bool, bool, QStringList)
{
    return rienAFaire("rangement");
}

QCoro::Task<> RangeurProvisoire::enregistrerIcones()
{
    return rienAFaire("place des icônes");
}

QCoro::Task<> RangeurProvisoire::remettreIconesSeules()
{
    return rienAFaire("icônes remises");
}

QCoro::Task<> RangeurProvisoire::rangerBureau(TriBureau)
{
    return rienAFaire("bureau rangé");
}

QCoro::Task<> RangeurProvisoire::lancer(Setup)
{
    return rienAFaire("espace lancé");
}

QCoro::Task<> RangeurProvisoire::enregistrer(QString, QList<PageSetup>, QStringList)
{
    return rienAFaire("espace enregistré");
}

QCoro::Task<OngletsNavigateurs::Lecture> RangeurProvisoire::lireOnglets()
{
    co_return OngletsNavigateurs::Lecture{};
}

void RangeurProvisoire::rangerAuDemarrageSiBesoin(bool)
{}

QList<ElementMenu> RangeurProvisoire::mesFenetres(std::function<void(const QString &)>) const
{
    return {};
}

} // namespace corvane
