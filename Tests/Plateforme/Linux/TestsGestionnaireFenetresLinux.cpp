// Une exposition que Qt recopierait pour rien : faite par le serveur avant qu'il ne lise le repère, dans ce qui a
// été peint après lui. Les événements sont ceux que le serveur X enverrait, écrits à la main.

#include "Plateforme/Linux/GestionnaireFenetresX11.h"

#include <xcb/xcb.h>

#include <limits>

using namespace plateforme;

namespace {

struct Cas
{
    const char *nom;
    quint32 numero;
    QRect exposee;
    quint32 repere;
    QRegion couverte;
    qreal ratio;
    bool videe;
};

// Comme libxcb le remet : l'événement du serveur sur 32 octets, puis son numéro entier.
union Recu {
    xcb_generic_event_t generique;
    xcb_expose_event_t exposition;
};

Recu exposition(quint32 numero, const QRect &zone)
{
    Recu recu{};
    recu.generique.full_sequence = numero;
    recu.exposition.response_type = XCB_EXPOSE;
    recu.exposition.x = quint16(zone.x());
    recu.exposition.y = quint16(zone.y());
    recu.exposition.width = quint16(zone.width());
    recu.exposition.height = quint16(zone.height());
    return recu;
}

} // namespace

TEST(DecouvertesCouvertes, ViderSeulementCeQueLImageSuivantePeintDeja)
{
    const QRegion bas(QRect(0, 44, 680, 456));
    const quint32 dernier = std::numeric_limits<quint32>::max();
    const Cas cas[] = {
        {"avant le repère, dans la zone peinte", 577, QRect(0, 232, 680, 174), 578, bas, 1, true},
        {"au repère même : lu avant la découverte", 578, QRect(0, 232, 680, 174), 578, bas, 1, false},
        {"après le repère", 600, QRect(0, 232, 680, 174), 578, bas, 1, false},
        {"une ligne au-dessus de la zone peinte", 577, QRect(0, 43, 680, 10), 578, bas, 1, false},
        {"un point à droite de la zone peinte", 577, QRect(600, 100, 81, 10), 578, bas, 1, false},
        {"sans repère posé", 577, QRect(0, 232, 680, 174), 0, bas, 1, false},
        {"le numéro repassé par zéro, avant", dernier - 1, QRect(0, 232, 680, 174), 3, bas, 1, true},
        {"le numéro repassé par zéro, après", 5, QRect(0, 232, 680, 174), dernier - 1, bas, 1, false},
        {"au double, dedans", 577, QRect(0, 88, 1360, 912), 578, bas, 2, true},
        // 87 pixels de l'écran au double : la moitié du pixel 43, hors de la zone.
        {"au double, un demi-pixel au-dessus", 577, QRect(0, 87, 1360, 100), 578, bas, 2, false},
    };
    GestionnaireFenetresX11 fenetres;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Recu recu = exposition(c.numero, c.exposee);
        const xcb_expose_event_t &evenement = recu.exposition;
        EXPECT_EQ(fenetres.viderDecouverteCouverte("xcb_generic_event_t", &recu, c.repere, c.couverte, c.ratio),
                  c.videe);
        EXPECT_EQ(evenement.width == 0 && evenement.height == 0, c.videe);
        // Ce qui n'est pas la taille reste : la fenêtre et le compte des expositions qui suivent.
        EXPECT_EQ(evenement.x, c.exposee.x());
        EXPECT_EQ(evenement.y, c.exposee.y());
    }
}

TEST(DecouvertesCouvertes, CeQuiNEstPasUneExpositionResteIntact)
{
    GestionnaireFenetresX11 fenetres;
    const QRegion tout(QRect(0, 0, 2000, 2000));
    Recu recu = exposition(10, QRect(0, 0, 100, 100));
    recu.exposition.response_type = XCB_CONFIGURE_NOTIFY;
    EXPECT_FALSE(fenetres.viderDecouverteCouverte("xcb_generic_event_t", &recu, 20, tout, 1));
    EXPECT_EQ(recu.exposition.width, 100);
    recu.exposition.response_type = XCB_EXPOSE;
    EXPECT_FALSE(fenetres.viderDecouverteCouverte("windows_generic_MSG", &recu, 20, tout, 1));
    EXPECT_EQ(recu.exposition.width, 100);
    // Renvoyé par un autre client (le bit haut du type) : c'est encore une exposition.
    recu.exposition.response_type = XCB_EXPOSE | 0x80;
    EXPECT_TRUE(fenetres.viderDecouverteCouverte("xcb_generic_event_t", &recu, 20, tout, 1));
}
