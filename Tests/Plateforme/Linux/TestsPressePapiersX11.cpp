#include "commun/ServeurX.h"

#include "Plateforme/Linux/PressePapiersX11.h"

#include <QProcess>
#include <QScopeGuard>

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

const QString texte = PressePapiersSysteme::typeTexte.toString();

// Compte ses fournitures.
class FournisseurCompte final : public FournisseurDonnees
{
public:
    QByteArray octets;
    int lectures = 0;
    QByteArray fournir(const QString &) override
    {
        ++lectures;
        return octets;
    }
};

using PressePapiersSurX = SurServeurX;

} // namespace

TEST_F(PressePapiersSurX, LitToutLeContenuDUneAutreApplication)
{
    PressePapiersX11 presse;
    const QByteArray png = imagePng();
    const auto copieur = serveur().copier({{u"text/plain"_s, u"Réunion à 10 h"_s.toUtf8()},
                                           {u"text/html"_s, "<p>Réunion</p>"},
                                           {u"image/png"_s, png},
                                           {u"text/uri-list"_s, "file:///tmp/rapport%20final.pdf\r\n"}});
    ServeurX::rattraper();
    const QList<QStringList> types = presse.typesDesElements();
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types.first(), (QStringList{texte, u"text/html"_s, u"image/png"_s, u"text/uri-list"_s}));
    // Sur le fil principal, les lectures d'un même tour de boucle se partagent sa borne : sur une machine chargée,
    // un type lu peut attendre le tour suivant, comme pour l'appelant qui le demanderait de nouveau.
    const auto lu = [&presse](const QString &type) {
        std::optional<QByteArray> octets;
        borne::attendreQue([&] { return (octets = presse.donnees(0, type)).has_value(); });
        return octets;
    };
    EXPECT_EQ(lu(texte), u"Réunion à 10 h"_s.toUtf8());
    EXPECT_EQ(lu(u"text/html"_s), QByteArray("<p>Réunion</p>"));
    EXPECT_EQ(lu(u"image/png"_s), png);
    EXPECT_EQ(lu(u"text/uri-list"_s), QByteArray("file:///tmp/rapport%20final.pdf\r\n"));
    EXPECT_EQ(presse.donnees(0, u"image/jpeg"_s), std::nullopt);
    EXPECT_EQ(presse.donnees(1, texte), std::nullopt);
}

TEST_F(PressePapiersSurX, ChaqueChangementCompteEtLeNotreUneFois)
{
    PressePapiersX11 presse;
    const qint64 depart = presse.compteChangements();

    presse.poser({ElementAPoser{{}, nullptr, {{texte, "à nous"}}}});
    EXPECT_EQ(presse.compteChangements(), depart + 1);
    // Qt annonce aussi notre écriture, et le serveur la signale après coup : comptée une fois.
    ServeurX::rattraper();
    const qint64 apresNous = presse.compteChangements();
    EXPECT_EQ(apresNous, depart + 1);

    // Le serveur sait qu'une autre application a pris la sélection avant que Qt ne l'annonce.
    const auto copieur = serveur().copier({{u"text/plain"_s, "à eux"}});
    const qint64 apresEux = presse.compteChangements();
    EXPECT_GT(apresEux, apresNous);
    // L'annonce, arrivée ensuite, ne fait jamais reculer le compte.
    ServeurX::rattraper();
    EXPECT_GE(presse.compteChangements(), apresEux);
    EXPECT_EQ(presse.donnees(0, texte), QByteArray("à eux"));
}

TEST_F(PressePapiersSurX, UnTypePromisEstFourniAChaqueDemandeDUnAutreClient)
{
    PressePapiersX11 presse;
    auto fournisseur = std::make_shared<FournisseurCompte>();
    fournisseur->octets = u"Bonjour 👋"_s.toUtf8();
    presse.poser({ElementAPoser{
        {texte}, fournisseur, {{u"org.nspasteboard.TransientType"_s, {}}, {u"org.nspasteboard.ConcealedType"_s, {}}}}});
    EXPECT_EQ(fournisseur->lectures, 0);

    const QStringList cibles =
        QString::fromUtf8(serveur().lirePressePapiers(u"TARGETS"_s)).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &attendue : {u"UTF8_STRING"_s, u"text/plain"_s, u"org.nspasteboard.TransientType"_s,
                                    u"org.nspasteboard.ConcealedType"_s, u"x-kde-passwordManagerHint"_s}) {
        EXPECT_TRUE(cibles.contains(attendue)) << attendue.toStdString();
    }
    // Lister les cibles ne lit pas le texte.
    EXPECT_EQ(fournisseur->lectures, 0);
    EXPECT_EQ(serveur().lirePressePapiers(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));

    EXPECT_EQ(serveur().lirePressePapiers(), u"Bonjour 👋"_s.toUtf8());
    EXPECT_EQ(serveur().lirePressePapiers(), u"Bonjour 👋"_s.toUtf8());
    EXPECT_EQ(fournisseur->lectures, 2);
}

// Une application qui envoie son texte par morceaux (INCR) : il se lit en entier, tout de suite.
TEST_F(PressePapiersSurX, UnTexteEnvoyeParMorceauxSeLitEnEntier)
{
    PressePapiersX11 presse;
    QProcess autre;
    autre.start(QStringLiteral(PIMLET_PROPRIETAIRE_HOSTILE_X11), {u"CLIPBOARD"_s, u"morceaux"_s});
    const auto fin = qScopeGuard([&] {
        autre.kill();
        autre.waitForFinished();
    });
    ASSERT_TRUE(attendreQue([&] { return autre.canReadLine() && autre.readLine() == "pret\n"; }));
    ServeurX::rattraper();
    EXPECT_EQ(presse.typesDesElements(), QList<QStringList>{{texte}});
    EXPECT_EQ(presse.donnees(0, texte), QByteArray("texte bien lent"));
}

TEST_F(PressePapiersSurX, SansElementLePressePapiersEstVide)
{
    PressePapiersX11 presse;
    const auto copieur = serveur().copier({{u"text/plain"_s, "à eux"}});
    ServeurX::rattraper();
    const qint64 avant = presse.compteChangements();
    presse.poser({});
    EXPECT_GT(presse.compteChangements(), avant);
    EXPECT_TRUE(presse.typesDesElements().isEmpty());
    EXPECT_EQ(presse.donnees(0, texte), std::nullopt);
}

// Une propriétaire qui annonce en tête de ses cibles un atome inconnu du serveur : les suivantes se lisent quand
// même. Une autre qui écrit la marque de fin par-dessus son dernier morceau : son texte, amputé, ne passe pas
// pour entier.
TEST_F(PressePapiersSurX, UneCibleInconnueNeCachePasLesAutresEtUneFinEcraseeNeCoupePasLeTexte)
{
    const struct
    {
        const char *conduite;
        QList<QStringList> types;
        std::optional<QByteArray> texte;
    } cas[] = {
        {"cible-inconnue", {{texte}}, QByteArray("texte de l'autre")},
        {"fin-ecrasee", {{texte}}, std::nullopt},
    };
    for (const auto &un : cas) {
        SCOPED_TRACE(un.conduite);
        PressePapiersX11 presse;
        QProcess autre;
        autre.start(QStringLiteral(PIMLET_PROPRIETAIRE_HOSTILE_X11),
                    {u"CLIPBOARD"_s, QString::fromLatin1(un.conduite)});
        const auto fin = qScopeGuard([&] {
            autre.kill();
            autre.waitForFinished();
        });
        ASSERT_TRUE(attendreQue([&] { return autre.canReadLine() && autre.readLine() == "pret\n"; }));
        ServeurX::rattraper();
        EXPECT_EQ(presse.typesDesElements(), un.types);
        EXPECT_EQ(presse.donnees(0, texte), un.texte);
        // Hors du fil, par la lecture entière, de même.
        std::optional<QList<ElementPresse>> lu;
        presse.contenuPuis([&](QList<ElementPresse> elements) { lu = std::move(elements); });
        ASSERT_TRUE(attendreQue([&] { return lu.has_value(); }));
        ASSERT_EQ(lu->size(), 1);
        EXPECT_EQ(lu->first().isEmpty(), !un.texte.has_value());
        if (un.texte && !lu->first().isEmpty()) {
            EXPECT_EQ(lu->first().first().octets, *un.texte);
        }
    }
}
