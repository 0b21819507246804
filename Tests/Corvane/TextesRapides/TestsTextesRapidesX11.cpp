#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/TextesRapides/TextesRapides.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Linux/PressePapiersX11.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <functional>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Une vraie petite fenêtre avec un champ de texte, sur un vrai serveur X ; xdotool tape comme une
// personne. Les pressions sont datées par l'horloge du système, les délais du magasin passent en
// temps virtuel.
class TextesRapidesSurX : public SurServeurXEtXdotool
{
protected:
    const TexteRapide rdv{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous le {curseur} à 10 h"_s, true};
    const TexteRapide sig{QUuid::createUuid(), u";sig"_s, u"Merci pour « {presse-papiers} »."_s, true};

    QTemporaryDir dossier;
    plateforme::HorlogeSysteme horloge;
    plateforme::TempsVirtuel temps;
    std::unique_ptr<plateforme::ClavierX11> clavier;
    std::unique_ptr<plateforme::PressePapiersX11> presse;
    std::shared_ptr<ColleurTexte> colleur;
    std::unique_ptr<TextesRapides> magasin;
    std::unique_ptr<QWidget> fenetre;
    QLineEdit *champ = nullptr;

    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        CarnetTextesRapides({rdv, sig}).ecrire(dossier.filePath(u"textes-rapides.json"_s));
        clavier = std::make_unique<plateforme::ClavierX11>(horloge);
        ASSERT_TRUE(clavier->estDeConfiance());
        presse = std::make_unique<plateforme::PressePapiersX11>();
        colleur = std::make_shared<ColleurTexte>(*clavier, *presse, temps, horloge);
        magasin = std::make_unique<TextesRapides>(dossier.path(), true, *clavier, colleur, temps, horloge);
        ASSERT_TRUE(magasin->ecoute());

        fenetre = std::make_unique<QWidget>();
        champ = new QLineEdit(fenetre.get());
        auto *disposition = new QVBoxLayout(fenetre.get());
        disposition->addWidget(champ);
        fenetre->resize(400, 80);
        fenetre->show();
        ASSERT_TRUE(attendre([this] { return fenetre->windowHandle() && fenetre->windowHandle()->isExposed(); }));
        fenetre->activateWindow();
        champ->setFocus();
        ASSERT_TRUE(attendre([this] { return QGuiApplication::focusWindow() == fenetre->windowHandle(); }));
    }

    void TearDown() override
    {
        magasin.reset();
        fenetre.reset();
        ServeurX::rattraper();
    }

    // Sert la boucle jusqu'à ce que la condition tienne ; faux au bout d'une minute.
    static bool attendre(const std::function<bool()> &condition)
    {
        const QDeadlineTimer limite(borne::patience);
        while (!condition()) {
            if (limite.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // xdotool tape, le champ reçoit tout, puis le clavier a vu chaque pression brute.
    void taper(const QString &texte)
    {
        const QString avant = champ->text();
        const ServeurX::Issue issue = serveur().executer(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"15"_s, texte});
        ASSERT_TRUE(issue.fini && issue.code == 0) << issue.erreurs.toStdString();
        ASSERT_TRUE(attendre([&] { return champ->text() == avant + texte; })) << champ->text().toStdString();
        clavier->synchroniser();
    }
};

} // namespace

TEST_F(TextesRapidesSurX, LeMotTapeDevientLeTexteEtLePressePapiersRevient)
{
    const auto copieur = serveur().copier({{u"text/plain"_s, "copie de l'utilisateur"}});
    ServeurX::rattraper();

    taper(u"Bonjour /rdv"_s);
    // Le tour suivant de la boucle : le déclencheur colle.
    temps.avancer(0ms);
    const QString attendu = u"Bonjour Rendez-vous le  à 10 h"_s;
    ASSERT_TRUE(attendre([&] { return champ->text() == attendu; })) << champ->text().toStdString();
    ASSERT_TRUE(attendre([&] { return champ->cursorPosition() == u"Bonjour Rendez-vous le "_s.size(); }))
        << champ->cursorPosition();
    // Nos propres touches ne sont pas reprises pour l'utilisateur.
    EXPECT_TRUE(magasin->surveillance().detecteur().tampon().isEmpty());

    // Lu par le champ : un quart de seconde plus tard, le presse-papiers de l'utilisateur revient.
    temps.avancer(250ms);
    EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("copie de l'utilisateur"));
}

TEST_F(TextesRapidesSurX, LaMarqueDuPressePapiersPrendLaCopieDeLUtilisateur)
{
    const auto copieur = serveur().copier({{u"text/plain"_s, u"l'invitation"_s.toUtf8()}});
    ServeurX::rattraper();
    taper(u";sig"_s);
    temps.avancer(0ms);
    ASSERT_TRUE(attendre([&] { return champ->text() == u"Merci pour « l'invitation »."_s; }))
        << champ->text().toStdString();
    temps.avancer(250ms);
    EXPECT_EQ(serveur().lirePressePapiers(), u"l'invitation"_s.toUtf8());
}

TEST_F(TextesRapidesSurX, UnMotDansUnAutreOrdreResteTel)
{
    taper(u"Bonjour /rvd"_s);
    temps.avancer(1s);
    ServeurX::rattraper();
    QCoreApplication::processEvents();
    EXPECT_EQ(champ->text(), u"Bonjour /rvd"_s);
}

TEST_F(TextesRapidesSurX, UnClicApresLeMotLeLaisseTel)
{
    taper(u"Bonjour /rdv"_s);
    // Le clic arrive avant le tour de boucle du collage.
    const ServeurX::Issue clic = serveur().executer(u"xdotool"_s, {u"click"_s, u"1"_s});
    ASSERT_TRUE(clic.fini && clic.code == 0) << clic.erreurs.toStdString();
    clavier->synchroniser();
    temps.avancer(0ms);
    temps.avancer(2s);
    ServeurX::rattraper();
    QCoreApplication::processEvents();
    EXPECT_EQ(champ->text(), u"Bonjour /rdv"_s);
}

TEST_F(TextesRapidesSurX, UneMajusculeEncoreTenueNeSelectionneRien)
{
    taper(u"Bonjour /RD"_s);
    // La dernière lettre tapée Maj tenue : la touche l'est encore quand le texte se colle.
    ASSERT_EQ(serveur().executer(u"xdotool"_s, {u"keydown"_s, u"shift"_s}).code, 0);
    ASSERT_EQ(serveur().executer(u"xdotool"_s, {u"key"_s, u"v"_s}).code, 0);
    ASSERT_TRUE(attendre([&] { return champ->text() == u"Bonjour /RDV"_s; })) << champ->text().toStdString();
    clavier->synchroniser();
    temps.avancer(0ms);
    const QString attendu = u"Bonjour Rendez-vous le  à 10 h"_s;
    ASSERT_TRUE(attendre([&] { return champ->text() == attendu; })) << champ->text().toStdString();
    ASSERT_TRUE(attendre([&] { return champ->cursorPosition() == u"Bonjour Rendez-vous le "_s.size(); }));
    EXPECT_TRUE(champ->selectedText().isEmpty()) << champ->selectedText().toStdString();
    ASSERT_EQ(serveur().executer(u"xdotool"_s, {u"keyup"_s, u"shift"_s}).code, 0);
}
