#include "commun/ServeurX.h"

#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Simule/TempsVirtuel.h"

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

// Les modificateurs tenus se lisent sur le serveur, quelle que soit l'application qui a le clavier :
// xdotool les enfonce par XTest comme un vrai clavier.
class ClavierTenuSurX : public SurServeurXEtXdotool
{};

} // namespace

TEST_F(ClavierTenuSurX, LesModificateursTenusDonnentLeursDrapeaux)
{
    TempsVirtuel temps;
    ClavierX11 clavier(temps);
    ASSERT_TRUE(clavier.estDeConfiance());
    EXPECT_EQ(clavier.drapeauxTenus(), 0u);

    const struct
    {
        QString touche;
        quint64 drapeau;
    } cas[] = {
        {u"shift"_s, 0x20000},
        {u"ctrl"_s, 0x40000},
        // Alt et Logo tiennent la place de Commande.
        {u"alt"_s, 0x100000},
        {u"super"_s, 0x100000},
    };
    for (const auto &c : cas) {
        xdotool({u"keydown"_s, c.touche});
        EXPECT_EQ(clavier.drapeauxTenus(), c.drapeau) << c.touche.toStdString();
        xdotool({u"keyup"_s, c.touche});
        EXPECT_EQ(clavier.drapeauxTenus(), 0u) << c.touche.toStdString();
    }

    // Plusieurs à la fois : leurs drapeaux s'ajoutent ; une lettre tenue n'en donne aucun.
    xdotool({u"keydown"_s, u"shift"_s, u"alt"_s, u"v"_s});
    EXPECT_EQ(clavier.drapeauxTenus(), 0x120000u);
    xdotool({u"keyup"_s, u"v"_s, u"alt"_s, u"shift"_s});
    EXPECT_EQ(clavier.drapeauxTenus(), 0u);
}
