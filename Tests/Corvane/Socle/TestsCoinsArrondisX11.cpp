// Les fenêtres translucides aux coins arrondis (la barre, la carte des mises à jour, un avis) sur un vrai serveur
// X sans gestionnaire de composition : le serveur montrerait leurs coins transparents en noir ; leur forme les
// découpe, et ce qui est dessous s'y voit. Qu'un gestionnaire de composition tienne sa sélection, et les coins
// restent à la fenêtre, translucides.

#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/FenetreAuxiliaireX11.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

struct LibererImage
{
    void operator()(void *pointeur) const { std::free(pointeur); }
};

xcb_connection_t *connexionDeQt()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

class CoinsSansComposition : public SurServeurX
{
protected:
    // Les dessins de Qt partent de sa boucle : elle tourne pendant l'attente, comme les réponses du serveur.
    static bool attendreQue(const std::function<bool()> &condition)
    {
        return borne::attendreQue(condition, borne::patience, [] {
            QCoreApplication::processEvents();
            ServeurX::rattraper();
        });
    }

    void SetUp() override
    {
        SurServeurX::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        // Un fond blanc uni sous les fenêtres essayées, celui de la racine : ce qu'on doit voir dans leurs coins
        // découpés.
        xcb_connection_t *connexion = connexionDeQt();
        ASSERT_NE(connexion, nullptr);
        const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data;
        const quint32 blanc = ecran->white_pixel;
        xcb_change_window_attributes(connexion, ecran->root, XCB_CW_BACK_PIXEL, &blanc);
        xcb_clear_area(connexion, 0, ecran->root, 0, 0, 0, 0);
        xcb_flush(connexion);
        ASSERT_TRUE(attendreQue([&] {
            return pixel({640, 700}) == qRgb(255, 255, 255);
        })) << "le fond blanc ne paraît pas";
    }

    void TearDown() override
    {
        if (const quint32 proprietaire = selectionComposition.value_or(0)) {
            xcb_destroy_window(connexionDeQt(), proprietaire);
            xcb_flush(connexionDeQt());
        }
        ServeurX::rattraper();
    }

    // Ce que montre l'écran à cet endroit, tel que le serveur l'affiche.
    static QRgb pixel(QPoint point) { return image(QRect(point, QSize(1, 1))).pixel(0, 0); }

    static QImage image(const QRect &zone)
    {
        xcb_connection_t *connexion = connexionDeQt();
        const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data;
        const std::unique_ptr<xcb_get_image_reply_t, LibererImage> reponse(
            xcb_get_image_reply(connexion,
                                xcb_get_image(connexion, XCB_IMAGE_FORMAT_Z_PIXMAP, ecran->root, qint16(zone.x()),
                                              qint16(zone.y()), quint16(zone.width()), quint16(zone.height()), ~0u),
                                nullptr));
        if (!reponse)
            return {};
        // Profondeur 24 sur 32 bits par point, comme Xvfb la sert.
        const QImage lue(xcb_get_image_data(reponse.get()), zone.width(), zone.height(), QImage::Format_RGB32);
        return lue.copy();
    }

    // Le cadre de la fenêtre sur l'écran, selon le serveur.
    QRect cadre(const QWidget &fenetre) const
    {
        const QString texte =
            QString::fromUtf8(serveur().executer(u"xwininfo"_s, {u"-id"_s, QString::number(fenetre.winId())}).sortie);
        const auto nombre = [&](const QString &motif) {
            return QRegularExpression(motif).match(texte).captured(1).toInt();
        };
        return {nombre(u"Absolute upper-left X:\\s+(-?\\d+)"_s), nombre(u"Absolute upper-left Y:\\s+(-?\\d+)"_s),
                nombre(u"Width:\\s+(\\d+)"_s), nombre(u"Height:\\s+(\\d+)"_s)};
    }

    // La fenêtre montrée et peinte : son milieu n'est plus le fond. Rend ce que l'écran montre d'elle.
    QImage montree(QWidget &fenetre, QSize taille)
    {
        fenetre.show();
        QRect ou;
        EXPECT_TRUE(attendreQue([&] {
            ou = QRect(cadre(fenetre).topLeft(), taille);
            return ou.width() > 0 && pixel(ou.center()) != qRgb(255, 255, 255);
        })) << "la fenêtre ne paraît pas";
        ServeurX::rattraper();
        return image(ou);
    }

    // Les quatre coins tout au bord, et un pixel de chaque bord droit à mi-longueur ; découpés, les carrés des
    // coins (de côté `rayon`) ne montrent aucun pixel sombre.
    static void verifierCoins(const QImage &vue, bool decoupes, int rayon, const char *nom)
    {
        SCOPED_TRACE(nom);
        const int d = vue.width() - 1, b = vue.height() - 1;
        for (const QPoint coin : {QPoint(0, 0), QPoint(d, 0), QPoint(0, b), QPoint(d, b), QPoint(1, 1)}) {
            if (decoupes)
                EXPECT_EQ(vue.pixel(coin), qRgb(255, 255, 255)) << coin.x() << "," << coin.y();
            else
                EXPECT_NE(vue.pixel(coin), qRgb(255, 255, 255)) << coin.x() << "," << coin.y();
        }
        // Les bords droits restent à la fenêtre, et aucun pixel n'y est noir.
        for (const QPoint bord : {QPoint(vue.width() / 2, 0), QPoint(0, vue.height() / 2)}) {
            EXPECT_NE(vue.pixel(bord), qRgb(255, 255, 255)) << bord.x() << "," << bord.y();
            EXPECT_GT(qGray(vue.pixel(bord)), 60) << bord.x() << "," << bord.y();
        }
        if (!decoupes)
            return;
        const int d2 = vue.width() - rayon, b2 = vue.height() - rayon;
        for (const QPoint origine : {QPoint(0, 0), QPoint(d2, 0), QPoint(0, b2), QPoint(d2, b2)}) {
            for (int y = origine.y(); y < origine.y() + rayon; ++y) {
                for (int x = origine.x(); x < origine.x() + rayon; ++x) {
                    if (qGray(vue.pixel(x, y)) < 60) {
                        ADD_FAILURE() << "pixel sombre en " << x << "," << y;
                        return;
                    }
                }
            }
        }
    }

    // Un gestionnaire de composition fictif : il ne compose rien, mais tient sa sélection.
    void tenirLaComposition()
    {
        xcb_connection_t *connexion = connexionDeQt();
        const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data;
        const xcb_window_t fenetre = xcb_generate_id(connexion);
        xcb_create_window(connexion, XCB_COPY_FROM_PARENT, fenetre, ecran->root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::unique_ptr<xcb_intern_atom_reply_t, LibererImage> atome(xcb_intern_atom_reply(
            connexion, xcb_intern_atom(connexion, 0, quint16(std::strlen("_NET_WM_CM_S0")), "_NET_WM_CM_S0"), nullptr));
        ASSERT_TRUE(atome);
        xcb_set_selection_owner(connexion, fenetre, atome->atom, XCB_CURRENT_TIME);
        xcb_flush(connexion);
        selectionComposition = fenetre;
        ASSERT_TRUE(attendreQue([] { return plateforme::FenetreAuxiliaireX11::compositionActive(); }));
    }

    // Chaque fenêtre, sans puis avec un gestionnaire de composition.
    void essayer(QWidget &fenetre, QSize taille, int rayon, const char *nom)
    {
        ASSERT_FALSE(plateforme::FenetreAuxiliaireX11::compositionActive());
        const QImage sans = montree(fenetre, taille);
        verifierCoins(sans, true, rayon, nom);
        fenetre.hide();
        EXPECT_TRUE(attendreQue([&] { return pixel(cadre(fenetre).center()) == qRgb(255, 255, 255); }));

        tenirLaComposition();
        verifierCoins(montree(fenetre, taille), false, rayon, nom);
        fenetre.hide();
        xcb_destroy_window(connexionDeQt(), *selectionComposition);
        xcb_flush(connexionDeQt());
        selectionComposition.reset();
        EXPECT_TRUE(attendreQue([] { return !plateforme::FenetreAuxiliaireX11::compositionActive(); }));
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    std::optional<quint32> selectionComposition;
};

} // namespace

TEST_F(CoinsSansComposition, LaBarre)
{
    PanneauBarre barre;
    barre.definirContenu(ControleurBarre::fond(new QWidget));
    barre.move(200, 150);
    barre.definirHauteurVisible(120);
    essayer(barre, QSize(PanneauBarre::largeur, 120), PanneauBarre::rayon, "barre");
}

TEST_F(CoinsSansComposition, LaCarteDesMisesAJour)
{
    PanneauMiseAJour carte(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(u"1.0"_s)), false, nullptr, temps);
    carte.move(300, 300);
    essayer(carte, carte.size(), PanneauBarre::rayon, "mises-a-jour");
}

TEST_F(CoinsSansComposition, UnAvis)
{
    FenetreAlerte avis(FenetreAlerte::avis(
        u"Impossible d'ouvrir « Wikipédia »"_s, u"Rien ne l'ouvre."_s, [] {}, temps));
    avis.move(400, 200);
    essayer(avis, avis.size(), FenetreAlerte::rayon, "avis");
}
