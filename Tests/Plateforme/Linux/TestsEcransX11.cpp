/*
 * Checks that AlimentationLinux refuses to put the screens to sleep on an X server without DPMS.
 * The test first asks the server itself and is skipped if the extension is there; it then expects
 * an immediate false, a journal entry, and no later signal.
 */
#include "commun/ServeurX.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/AlimentationLinux.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QDBusConnection>

#include <xcb/xcb.h>

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

using EcransSurX = SurServeurX;

// Le serveur virtuel n'a pas l'extension DPMS : la demande est refusée tout de suite, sans rien programmer,
// et la barre bipe.
TEST_F(EcransSurX, UnServeurSansDpmsRefuseDEteindreLesEcrans)
{
    xcb_connection_t *connexion = xcb_connect(serveur().affichage().toLocal8Bit().constData(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(connexion), 0);
    // The 4 is the length of "DPMS". The caller owns the reply and must free it.
    auto *reponse = xcb_query_extension_reply(connexion, xcb_query_extension(connexion, 4, "DPMS"), nullptr);
    ASSERT_NE(reponse, nullptr);
    const bool dpms = reponse->present != 0;
    free(reponse);
    xcb_disconnect(connexion);
    if (dpms)
        GTEST_SKIP() << "ce serveur X sait éteindre ses écrans";

    corvane::Journal::Capture journal;
    TempsVirtuel temps;
    AlimentationLinux port(QDBusConnection(u"aucun"_s), QDBusConnection(u"aucun"_s), u"c2"_s,
                           serveur().affichage().toLocal8Bit(), temps);
    int refus = 0;
    QObject::connect(&port, &AlimentationLinux::refusee, [&refus] { ++refus; });
    EXPECT_FALSE(port.demander(Alimentation::Demande::ecranEnVeille));
    EXPECT_TRUE(journal.mentionne(u"DPMS"));
    // Virtual time moves by the whole screen delay, so a refusal left on a timer would show up
    // here as a signal.
    temps.avancer(AlimentationLinux::delaiEcrans);
    EXPECT_EQ(refus, 0);
}

} // namespace
