// Les touches du menu saisies dans toute fenêtre du programme : Ctrl+Q et Ctrl+, agissent chez le contrôle qui a le
// clavier, et seulement elles ; une touche qu'un filtre posé après prend ne leur parvient pas.

#include "Corvane/Socle/TouchesProgramme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <type_traits>

using namespace corvane;

namespace {

struct CompteursTouches
{
    int quitter = 0;
    int reglages = 0;
};

TouchesProgramme::Actions compterTouches(CompteursTouches &compteurs)
{
    return {.quitter = [&] { ++compteurs.quitter; }, .ouvrirReglages = [&] { ++compteurs.reglages; }};
}

// Le contrôle qui a le clavier : il compte les pressions qui lui parviennent.
class ChampCompteur : public QWidget
{
public:
    int recues = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++recues; }
};

// Un filtre qui prend toutes les pressions, comme l'enregistrement d'une touche d'ouverture.
class ToutPrisTouches : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *evenement) override { return evenement->type() == QEvent::KeyPress; }
};

} // namespace

// Les deux gestes se donnent à la construction : un oubli ne compile pas, plutôt qu'une touche qui ne fait rien.
static_assert(!std::is_default_constructible_v<TouchesProgramme::Actions>);

TEST(TouchesProgramme, CtrlQQuitteEtCtrlVirguleOuvreLesReglagesSeulement)
{
    const struct
    {
        int touche;
        Qt::KeyboardModifiers modificateurs;
        bool repetee;
        int quitter;
        int reglages;
        bool prise;
    } cas[] = {
        {Qt::Key_Q, Qt::ControlModifier, false, 1, 0, true},
        {Qt::Key_Comma, Qt::ControlModifier, false, 0, 1, true},
        {Qt::Key_Comma, Qt::ControlModifier | Qt::KeypadModifier, false, 0, 1, true},
        // Tenue, la touche ne refait rien, et ne va pas au champ pour autant.
        {Qt::Key_Q, Qt::ControlModifier, true, 0, 0, true},
        {Qt::Key_Q, Qt::NoModifier, false, 0, 0, false},
        {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, false, 0, 0, false},
        {Qt::Key_Q, Qt::AltModifier, false, 0, 0, false},
        {Qt::Key_W, Qt::ControlModifier, false, 0, 0, false},
    };
    for (const auto &un : cas) {
        SCOPED_TRACE(QKeySequence(un.touche | un.modificateurs).toString().toStdString());
        CompteursTouches compteurs;
        TouchesProgramme touches(compterTouches(compteurs));
        ChampCompteur champ;
        QKeyEvent pression(QEvent::KeyPress, un.touche, un.modificateurs, QString(), un.repetee);
        QCoreApplication::sendEvent(&champ, &pression);
        EXPECT_EQ(compteurs.quitter, un.quitter);
        EXPECT_EQ(compteurs.reglages, un.reglages);
        EXPECT_EQ(champ.recues, un.prise ? 0 : 1);
    }
}

TEST(TouchesProgramme, UnFiltrePoseApresGardeLesTouchesQuIlPrend)
{
    CompteursTouches compteurs;
    TouchesProgramme touches(compterTouches(compteurs));
    ToutPrisTouches enregistrement;
    QCoreApplication::instance()->installEventFilter(&enregistrement);
    ChampCompteur champ;
    QKeyEvent pression(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::sendEvent(&champ, &pression);
    EXPECT_EQ(compteurs.quitter, 0);
    EXPECT_EQ(champ.recues, 0);

    QCoreApplication::instance()->removeEventFilter(&enregistrement);
    QCoreApplication::sendEvent(&champ, &pression);
    EXPECT_EQ(compteurs.quitter, 1);
}
