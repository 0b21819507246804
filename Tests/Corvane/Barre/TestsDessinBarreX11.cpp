// La barre peinte entière sur un vrai serveur X, sans gestionnaire de composition puis avec sa sélection tenue :
// quand une section arrive après la frappe (les fichiers de la maison) et que la barre grandit, puis quand elle
// repart et que la barre rétrécit, l'écran montre à chaque fois toute la barre à sa taille, son pied en bas, rien
// de noir ni d'ancien, et sa forme a la taille de la barre.

#include "commun/EcranX11.h"
#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/PiloteBarre.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/ActivationX11.h"
#include "Plateforme/Linux/FenetreAuxiliaireX11.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"

#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QWindow>

#include <csignal>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class DessinDeLaBarreSurX : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        ecranX11::fondBlanc();
        ASSERT_TRUE(attendreQue([] {
            return ecranX11::pixel({640, 700}) == qRgb(255, 255, 255);
        })) << "le fond blanc ne paraît pas";
        for (const QString &nom : {u"rapport annuel.pdf"_s, u"rapport de stage.pdf"_s, u"rapport mensuel.pdf"_s}) {
            barre.recherche.fichiers.append({barre.recherche.dossierMaison + u"/Documents/"_s + nom, nom,
                                             u"application/pdf"_s, barre.temps.maintenant()});
        }
        controleur->vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
    }

    void TearDown() override
    {
        controleur.reset();
        if (composition) {
            ecranX11::lacherLaComposition(*composition);
            composition.reset();
        }
        ServeurX::rattraper();
    }

    // Ce qui cloche dans l'image de la barre telle que l'écran la montre (sa forme entière, et sous elle une
    // bande de la racine), rien quand elle est entière. Les carrés des coins, découpés sur le blanc ou laissés
    // noirs sans rien pour les composer, ne comptent pas.
    static std::optional<QString> defaut(const QImage &vue, int hauteur)
    {
        const int r = PanneauBarre::rayon, l = vue.width();
        const auto dansUnCoin = [&](int x, int y) { return (x < r || x >= l - r) && (y < r || y >= hauteur - r); };
        const auto encre = [](QRgb p) { return qGray(p) < 150; };
        for (int y = 0; y < hauteur; ++y) {
            int suite = 0;
            for (int x = 0; x < l; ++x) {
                const QRgb p = vue.pixel(x, y);
                if (dansUnCoin(x, y))
                    continue;
                suite = qGray(p) < 16 ? suite + 1 : 0;
                if (suite >= 40)
                    return u"une bande noire dans la barre à la ligne %1"_s.arg(y);
            }
        }
        // Le pied : du texte dans ses 34 lignes du bas, et la ligne du web juste au-dessus de son trait.
        const auto aDeLEncre = [&](int haut, int bas) {
            for (int y = haut; y < bas; ++y) {
                for (int x = r; x < l - r; ++x) {
                    if (encre(vue.pixel(x, y)))
                        return true;
                }
            }
            return false;
        };
        const int pied = int(Mesures::pied);
        if (!aDeLEncre(hauteur - pied + 4, hauteur - 4))
            return u"le pied n'est pas peint en bas"_s;
        if (!aDeLEncre(hauteur - pied - 1 - 6 - int(Mesures::ligneResultat), hauteur - pied - 1 - 6))
            return u"la dernière ligne n'est pas peinte au-dessus du pied"_s;
        // Sous la barre, rien d'elle : la racine.
        for (int y = hauteur; y < vue.height(); ++y) {
            for (int x = 0; x < l; ++x) {
                if (vue.pixel(x, y) != qRgb(255, 255, 255))
                    return u"la barre déborde de sa forme en %1,%2"_s.arg(x).arg(y);
            }
        }
        return std::nullopt;
    }

    // Attend que la barre ait la hauteur que son modèle demande, sa forme aussi, et que l'écran la montre
    // entière ; sinon l'essai échoue en disant ce qui cloche.
    void verifierEntiere(const char *quand)
    {
        SCOPED_TRACE(quand);
        PanneauBarre &panneau = controleur->panneau();
        const int attendue = int(std::lround(Mesures::hauteur(barre.modele)));
        std::optional<QString> dernier = u"jamais lue"_s;
        const bool entiere = attendreQue([&] {
            if (panneau.hauteurVisible() != attendue) {
                dernier = u"hauteur montrée %1 au lieu de %2"_s.arg(panneau.hauteurVisible()).arg(attendue);
                return false;
            }
            if (const QSize f = forme(panneau.winId()); f != QSize(PanneauBarre::largeur, attendue)) {
                dernier = u"forme %1×%2"_s.arg(f.width()).arg(f.height());
                return false;
            }
            const QPoint ou = cadre(panneau.winId()).topLeft();
            // 40 lignes sous la barre, dans la fenêtre qui garde sa hauteur : la part cachée ne paraît pas.
            const QImage vue = ecranX11::image(QRect(ou, QSize(PanneauBarre::largeur, attendue + 40)));
            dernier = defaut(vue, attendue);
            return !dernier;
        });
        EXPECT_TRUE(entiere) << dernier.value_or(QString()).toStdString();
    }

    // Ouvre la barre, tape « rapport », laisse la section des fichiers arriver, puis tape une lettre qui la
    // renvoie : la barre grandit puis rétrécit.
    void grandirPuisRetrecir()
    {
        ASSERT_NO_FATAL_FAILURE(montrerRapport());
        PanneauBarre &panneau = controleur->panneau();
        const int avant = panneau.hauteurVisible();

        // La recherche des fichiers part après une pause, et répond plus tard.
        barre.temps.avancer(200ms);
        barre.recherche.finir();
        ASSERT_TRUE(barre.genres().contains(GenreSection::fichiers));
        verifierEntiere("les fichiers arrivés");
        EXPECT_GT(panneau.hauteurVisible(), avant);

        xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"z"_s});
        ASSERT_TRUE(attendreQue([&] { return barre.modele.saisie() == u"rapportz"_s; }));
        ASSERT_FALSE(barre.genres().contains(GenreSection::fichiers));
        verifierEntiere("les fichiers repartis");
        EXPECT_EQ(panneau.hauteurVisible(), avant);
        controleur->masquer();
        barre.effacerTout();
    }

    // Le cadre qu'openbox a mis autour de la fenêtre : son parent.
    static xcb_window_t cadreDuGestionnaire(quint64 fenetre)
    {
        xcb_connection_t *connexion = ecranX11::connexionDeQt();
        const std::unique_ptr<xcb_query_tree_reply_t, ecranX11::Liberer> arbre(
            xcb_query_tree_reply(connexion, xcb_query_tree(connexion, xcb_window_t(fenetre)), nullptr));
        return arbre ? arbre->parent : XCB_NONE;
    }

    // Ouvre la barre et y tape « rapport ».
    void montrerRapport()
    {
        controleur->afficher();
        PanneauBarre &panneau = controleur->panneau();
        ASSERT_TRUE(attendreQue([&] { return panneau.isActiveWindow(); })) << "la barre n'a pas le clavier";
        xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"rapport"_s});
        ASSERT_TRUE(attendreQue([&] { return barre.modele.saisie() == u"rapport"_s; }));
        verifierEntiere("sans les fichiers");
    }

    // La section des fichiers arrive : la barre grandit, sans que rien ne soit encore peint.
    void faireArriverLesFichiers(int avant)
    {
        barre.temps.avancer(200ms);
        barre.recherche.finir();
        // La hauteur suit le modèle au tour suivant ; ce tour seul, pas encore le dessin.
        QCoreApplication::sendPostedEvents(controleur.get(), QEvent::MetaCall);
        EXPECT_GT(controleur->panneau().hauteurVisible(), avant);
    }

    // Attend, sans servir la boucle du programme, qu'openbox ait découpé son cadre à la hauteur montrée.
    bool attendreLeCadreDecoupe()
    {
        PanneauBarre &panneau = controleur->panneau();
        const xcb_window_t autour = cadreDuGestionnaire(panneau.winId());
        return borne::attendreQue([&] { return formeSansServir(autour).height() == panneau.hauteurVisible(); },
                                  borne::patience, [] {});
    }

    // Ce que le serveur a envoyé jusqu'ici est lu, et ce que Qt en fait remis aux fenêtres.
    static void lireLExposition()
    {
        ServeurX::rattraper();
        QCoreApplication::processEvents();
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    essais::PiloteBarre barre{essais::PiloteBarre::fenetreDeLEssai};
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    plateforme::ActivationX11 activation;
    plateforme::GestionnaireFenetresX11 fenetres;
    std::unique_ptr<ControleurBarre> controleur = std::make_unique<ControleurBarre>(
        barre.modele, [](std::optional<OngletReglages>) {}, activation, fenetres);
    std::optional<quint32> composition;
};

// Ce que Qt est prié de recopier à l'écran pour cette fenêtre : l'union des zones de ses expositions.
class RecopiesDemandees final : public QObject
{
public:
    explicit RecopiesDemandees(QWindow *fenetre)
        : fenetre_(fenetre)
    {
        fenetre_->installEventFilter(this);
    }
    ~RecopiesDemandees() override { fenetre_->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *evenement) override
    {
        // Qt fait d'une exposition d'une fenêtre déjà montrée un événement de peinture, qui porte sa zone.
        if (evenement->type() == QEvent::Paint)
            zones += static_cast<QPaintEvent *>(evenement)->region();
        return false;
    }

    QRegion zones;

private:
    QWindow *fenetre_;
};

// Openbox arrêté tant que l'objet vit : il ne suit aucune forme.
class GestionnaireArrete
{
public:
    explicit GestionnaireArrete(qint64 pid)
        : pid_(pid_t(pid))
    {
        if (pid_ > 0)
            ::kill(pid_, SIGSTOP);
    }
    ~GestionnaireArrete()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGCONT);
    }
    GestionnaireArrete(const GestionnaireArrete &) = delete;
    GestionnaireArrete &operator=(const GestionnaireArrete &) = delete;

private:
    pid_t pid_;
};

// Les défauts de page qu'un processus a pris jusqu'ici, de ceux qui ne lisent pas le disque.
qint64 defautsDePage(pid_t pid)
{
    QFile etat(u"/proc/%1/stat"_s.arg(pid));
    if (!etat.open(QIODevice::ReadOnly))
        return -1;
    // Après le nom entre parenthèses : l'état, puis le dixième champ en huitième place.
    const QByteArray ligne = etat.readAll();
    return ligne.mid(ligne.lastIndexOf(')') + 2).split(' ').value(7).toLongLong();
}

} // namespace

// Le serveur lit l'image que Qt partage avec lui page à page, à la première part qu'elle lui montre. Le bas de la
// fenêtre, caché par la forme, lui est lu au repos après la première image : quand la liste paraît, il le lit
// sans défaut de page (huit sinon, pour cette liste).
TEST_F(DessinDeLaBarreSurX, LeBasDeLImageEstLuAvantQueLaListeNeParaisse)
{
    controleur->afficher();
    PanneauBarre &panneau = controleur->panneau();
    ASSERT_TRUE(attendreQue([&] { return panneau.isActiveWindow(); })) << "la barre n'a pas le clavier";
    // Le repos qui suit la première image, puis ce qu'il a envoyé, traité par le serveur.
    lireLExposition();
    lireLExposition();
    const qint64 avant = defautsDePage(serveur().pid());
    ASSERT_GE(avant, 0);

    barre.taper(u"rapport"_s);
    const int attendue = int(std::lround(Mesures::hauteur(barre.modele)));
    ASSERT_GT(attendue, panneau.hauteurVisible());
    ASSERT_TRUE(attendreQue([&] { return panneau.hauteurVisible() == attendue; }));
    QCoreApplication::sendPostedEvents(&panneau, QEvent::UpdateRequest);
    lireLExposition();
    const qint64 pris = defautsDePage(serveur().pid()) - avant;
    verifierEntiere("la liste montrée");
    EXPECT_LT(pris, 4) << pris << " défauts de page pris par le serveur";
}

// Une session française passée à l'allemand, la barre fermée : rouverte, elle montre ses sections en allemand, les
// en-têtes qu'elle avait faits en français et gardés compris. L'écran montre, du haut de la liste au bas du pied, ce
// que montre une barre faite en allemand sur la même saisie.
TEST_F(DessinDeLaBarreSurX, UnChangementDeLangueAtteintLesEnTetesGardes)
{
    // La barre ouverte sur « rapport », les fichiers arrivés, et sous le champ (dont le curseur clignote) la liste
    // et le pied tels que l'écran les montre, une fois la barre peinte à sa hauteur.
    const auto ouvrirSurRapport = [](ControleurBarre &c, essais::PiloteBarre &p) {
        c.afficher();
        PanneauBarre &panneau = c.panneau();
        EXPECT_TRUE(attendreQue([&] { return panneau.isActiveWindow(); })) << "la barre n'a pas le clavier";
        p.taper(u"rapport"_s);
        p.temps.avancer(200ms);
        p.recherche.finir();
        EXPECT_TRUE(p.genres().contains(GenreSection::fichiers));
        const int attendue = int(std::lround(Mesures::hauteur(p.modele)));
        EXPECT_TRUE(attendreQue([&] { return panneau.hauteurVisible() == attendue; }));
    };
    const auto sousLeChamp = [this](ControleurBarre &c, essais::PiloteBarre &p) {
        PanneauBarre &panneau = c.panneau();
        const auto *liste = panneau.findChild<vues::VueResultats *>();
        if (!liste)
            return QImage();
        const QPoint haut = liste->mapTo(&panneau, QPoint(0, 0));
        const int hauteur = int(std::lround(Mesures::hauteur(p.modele))) - haut.y();
        return ecranX11::image(QRect(cadre(panneau.winId()).topLeft() + haut, QSize(PanneauBarre::largeur, hauteur)));
    };
    const auto enTetes = [](ControleurBarre &c) {
        QStringList titres;
        for (const auto *enTete : c.panneau().findChildren<vues::EnTeteSection *>()) {
            if (enTete->isVisible() && !enTete->titre().isEmpty())
                titres.append(enTete->titre());
        }
        return titres.join(u", "_s);
    };

    ouvrirSurRapport(*controleur, barre);
    verifierEntiere("en français");
    ASSERT_TRUE(enTetes(*controleur).contains(u"Fichiers"_s)) << enTetes(*controleur).toStdString();
    controleur->masquer();
    barre.effacerTout();

    francais.localisation().appliquer(LangueInterface::de);
    ouvrirSurRapport(*controleur, barre);
    verifierEntiere("en allemand");
    EXPECT_FALSE(enTetes(*controleur).contains(u"Fichiers"_s)) << enTetes(*controleur).toStdString();
    EXPECT_TRUE(enTetes(*controleur).contains(Localisation::texte(u"Fichiers"))) << enTetes(*controleur).toStdString();
    const QImage rouverte = sousLeChamp(*controleur, barre);
    ASSERT_FALSE(rouverte.isNull());
    controleur->masquer();

    // Une barre faite en allemand, sur les mêmes fichiers.
    essais::PiloteBarre autre{essais::PiloteBarre::fenetreDeLEssai};
    autre.recherche.fichiers = barre.recherche.fichiers;
    ControleurBarre neuve(
        autre.modele, [](std::optional<OngletReglages>) {}, activation, fenetres);
    neuve.vue().garnir({icones, [] { return true; }, autre.temps, autre.temps, autre.espace});
    ouvrirSurRapport(neuve, autre);
    QImage attendue;
    const bool pareille = attendreQue([&] {
        attendue = sousLeChamp(neuve, autre);
        return attendue == rouverte;
    });
    if (!pareille) {
        rouverte.save(QDir::temp().filePath(u"pimlet-langue-rouverte.png"_s));
        attendue.save(QDir::temp().filePath(u"pimlet-langue-neuve.png"_s));
    }
    EXPECT_TRUE(pareille) << "la barre rouverte ne montre pas ce que montre une barre faite en allemand";
    neuve.masquer();
}

TEST_F(DessinDeLaBarreSurX, SansComposition)
{
    ASSERT_FALSE(plateforme::FenetreAuxiliaireX11::compositionActive());
    grandirPuisRetrecir();
}

TEST_F(DessinDeLaBarreSurX, AvecUneCompositionQuiTientSaSelection)
{
    composition = ecranX11::tenirLaComposition();
    ASSERT_TRUE(composition);
    ASSERT_TRUE(attendreQue([] { return plateforme::FenetreAuxiliaireX11::compositionActive(); }));
    grandirPuisRetrecir();
}

// La forme agrandie part au serveur aussitôt : openbox découpe son cadre avant que la barre ne se peigne, et
// l'image qui suit la montre entière ; l'exposition de ce découpage, déjà couverte, ne fait rien recopier.
TEST_F(DessinDeLaBarreSurX, LeCadreDecoupeAvantLImageRienNEstRecopieALExposition)
{
    ASSERT_NO_FATAL_FAILURE(montrerRapport());
    PanneauBarre &panneau = controleur->panneau();
    RecopiesDemandees recopies(panneau.windowHandle());
    faireArriverLesFichiers(panneau.hauteurVisible());
    ASSERT_TRUE(attendreLeCadreDecoupe()) << "openbox ne suit pas la forme envoyée";
    // L'image agrandie, peinte et envoyée avant que la boucle ne lise l'exposition.
    QCoreApplication::sendPostedEvents(&panneau, QEvent::UpdateRequest);
    lireLExposition();
    verifierEntiere("les fichiers arrivés");
    EXPECT_TRUE(recopies.zones.isEmpty()) << "recopié : " << recopies.zones.boundingRect().height() << " lignes";
}

// Quand openbox découpe son cadre après l'image, ce qu'il découvre n'était pas montré : l'exposition le fait
// recopier, et l'écran montre la barre entière.
TEST_F(DessinDeLaBarreSurX, LeCadreDecoupeApresLImageLExpositionLaRecopie)
{
    ASSERT_NO_FATAL_FAILURE(montrerRapport());
    PanneauBarre &panneau = controleur->panneau();
    const int avant = panneau.hauteurVisible();
    RecopiesDemandees recopies(panneau.windowHandle());
    {
        ASSERT_GT(serveur().pidGestionnaire(), 0);
        GestionnaireArrete arrete(serveur().pidGestionnaire());
        faireArriverLesFichiers(avant);
        QCoreApplication::sendPostedEvents(&panneau, QEvent::UpdateRequest);
        // L'image est au serveur avant qu'openbox ne reprenne.
        ServeurX::rattraper();
    }
    ASSERT_TRUE(attendreLeCadreDecoupe()) << "openbox ne suit pas la forme envoyée";
    lireLExposition();
    const QRect decouvert(0, avant, PanneauBarre::largeur, panneau.hauteurVisible() - avant);
    EXPECT_TRUE(QRegion(decouvert).subtracted(recopies.zones).isEmpty())
        << "recopié : " << recopies.zones.boundingRect().height() << " lignes";
    verifierEntiere("les fichiers arrivés");
}

// À sa plus grande hauteur, une liste qui ne tient pas : les flèches descendent jusqu'à la dernière ligne, et
// l'écran montre à chaque fois ce que la barre a peint (le repère du défilement compris), la ligne choisie
// entière au-dessus du pied.
TEST_F(DessinDeLaBarreSurX, ALaPlusGrandeHauteurLaLigneChoisieResteEntiereAuDessusDuPied)
{
    barre.chargerTiroirs();
    controleur->afficher();
    PanneauBarre &panneau = controleur->panneau();
    ASSERT_TRUE(attendreQue([&] { return panneau.isActiveWindow(); })) << "la barre n'a pas le clavier";
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"tiroir"_s});
    ASSERT_TRUE(attendreQue([&] { return barre.modele.saisie() == u"tiroir"_s; }));
    ASSERT_EQ(Mesures::hauteur(barre.modele), PanneauBarre::hauteurFenetre);
    auto *liste = qobject_cast<vues::VueResultats *>(controleur->vue().emplacement(VueBarre::Emplacement::resultats));
    QWidget *pied = controleur->vue().emplacement(VueBarre::Emplacement::piedBarre);
    ASSERT_TRUE(liste && pied);

    const int n = int(barre.modele.resultats().size());
    for (int appuis = 0; appuis < n; appuis += 4) {
        SCOPED_TRACE(appuis);
        const int choix = barre.modele.selection();
        // Dans la barre peinte : la ligne choisie entière dans la liste, au-dessus du pied.
        const QWidget *ligne = liste->lignes().value(choix);
        ASSERT_NE(ligne, nullptr);
        const QRect dansLaBarre(ligne->mapTo(&panneau, QPoint(0, 0)), ligne->size());
        const QRect vueListe(liste->viewport()->mapTo(&panneau, QPoint(0, 0)), liste->viewport()->size());
        EXPECT_TRUE(vueListe.contains(dansLaBarre)) << dansLaBarre.top() << ".." << dansLaBarre.bottom();
        EXPECT_LT(dansLaBarre.bottom(), pied->mapTo(&panneau, QPoint(0, 0)).y());
        EXPECT_TRUE(liste->repere()->isVisible());
        // Et l'écran montre ce qui est peint, point pour point hors des coins.
        std::optional<QString> ecart = u"jamais lu"_s;
        EXPECT_TRUE(attendreQue([&] {
            const auto *image = static_cast<const QImage *>(panneau.backingStore()->paintDevice());
            const QImage vue =
                ecranX11::image(QRect(cadre(panneau.winId()).topLeft(), QSize(PanneauBarre::largeur, 500)));
            const int r = PanneauBarre::rayon;
            for (int y = r; y < 500 - r && !vue.isNull(); ++y) {
                const auto *peinte = reinterpret_cast<const QRgb *>(image->constScanLine(y));
                for (int x = 0; x < PanneauBarre::largeur; ++x) {
                    if ((peinte[x] & 0xffffff) != (vue.pixel(x, y) & 0xffffff)) {
                        ecart = u"%1,%2"_s.arg(x).arg(y);
                        return false;
                    }
                }
            }
            ecart.reset();
            return !vue.isNull();
        })) << "l'écran diffère de la barre peinte en "
            << ecart.value_or(QString()).toStdString();
        for (int i = 0; i < 4; ++i)
            xdotool({u"key"_s, u"Down"_s});
        const int voulu = std::min(choix + 4, n - 1);
        ASSERT_TRUE(attendreQue([&] { return barre.modele.selection() == voulu; })) << barre.modele.selection();
    }
}
